/*
 * Remembers, for one job at a time, the picture each of its files was last written with.
 */
#include "model/WrittenPicture.h"

#include <QHash>

namespace model {
namespace {

struct Written {
    const TQVJob* job = nullptr;
    QHash<QString, QImage> pictures; // by file: a plate file and its backup
};

Written& written() {
    static Written w;
    return w;
}

} // namespace

QImage writtenPicture(const TQVJob& job, const QString& file) {
    const Written& w = written();
    // The job is recognised by its address; its contents are not looked at.
    return w.job == &job ? w.pictures.value(file) : QImage();
}

void noteWrittenPicture(const TQVJob& job, const QString& file, const QImage& picture) {
    Written& w = written();
    // There is one slot: noting a picture for another job drops those of the job before.
    if (w.job != &job) {
        w.job = &job;
        w.pictures.clear();
    }
    w.pictures.insert(file, picture);
}

void forgetWrittenPictures(const TQVJob& job) {
    Written& w = written();
    if (w.job == &job) w.pictures.clear();
}

} // namespace model
