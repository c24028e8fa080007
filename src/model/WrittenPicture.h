#pragma once
// The picture a job's file was last written with. The picture is taken from
// the screen, which shows whichever plate is viewed and what is selected; a
// save of a job that has not changed since keeps it, so that only viewing
// writes the same bytes again.
#include <QImage>
#include <QString>

class TQVJob;

namespace model {

// The picture last written into file for this job, or a null one.
QImage writtenPicture(const TQVJob& job, const QString& file);
void noteWrittenPicture(const TQVJob& job, const QString& file, const QImage& picture);
// The job's objects were replaced (cleared or read): no picture holds any more.
void forgetWrittenPictures(const TQVJob& job);

} // namespace model
