#pragma once
// Questions about the current job as a whole: groups, boxes, engraving
// parameters and output helpers. All scan objects 1 to n of CurrentJob and
// keep no state of their own.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "model/EngraveParameters.h"

class TQVObject;

// First non-group object that carries the id or has it in its group history.
TQVObject* FindGroupMember(int32_t groupId);
// First non-group object with that group id and group index; null when none.
TQVObject* FindCharacterObject(int32_t groupId, int32_t groupIndex);
// Number of non-group objects that carry the id.
int GroupMemberCount(int32_t groupId);
// True when some object's group history names the id (the group lies inside another).
bool IsNestedGroup(int32_t groupId);
// Box and outer box of every group object: the union over the objects carrying
// its id, itself included.
void RecalcAllGroupBoxes();
void NormalizeBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& minX, int32_t& minY, int32_t& maxX,
                  int32_t& maxY);
bool StringListContains(const QString& text, const QStringList& list);
// out = (trunc((y - y1) / (y2 - y1) * (x2 - x1) + x1), y); a horizontal segment leaves out as it was.
void InterpolateXAtY(QPoint p1, QPoint p2, int32_t y, QPoint& out);

// Objects of engraving type 0 take the no-engrave colour, type 3 the breach colour.
void RefreshEngraveTypeColors();
bool EngraveParamsEqual(const TEngraveParameters& a, const TEngraveParameters& b);
// Into every object when all is set, else only into those still carrying the plate's record.
void ApplyEngraveParamsToJob(const TEngraveParameters& params, bool all);
bool AllObjectsUseDefaultParams();
// Deletes the output drivers' helper objects, last first.
void DeleteOutputHelperObjects();
// First text block (text or variable text) made for that text-table column and line.
TQVObject* FindLayoutTextBlock(int32_t layoutColumn, int32_t layoutRow);
