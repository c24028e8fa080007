/*
 * Clears the selection marks of a job's objects on construction, remembering each one cleared, and
 * restores them on destruction.
 */
#include "model/SelectionKeptOut.h"

#include "model/QVJob.h"
#include "model/QVObject.h"

namespace model {

SelectionKeptOut::SelectionKeptOut(TQVJob& job) : job_(job) {
    for (int i = 1; i < job.Count(); ++i) {
        TQVObject* o = job.Items(i);
        if (o->Selected == 0) continue;
        kept_.push_back({i, o, o->Selected});
        o->Selected = 0;
    }
}

SelectionKeptOut::~SelectionKeptOut() {
    // Index and pointer are compared before the object is touched.
    for (const Kept& k : kept_)
        if (k.index < job_.Count() && job_.Items(k.index) == k.object) k.object->Selected = k.selected;
}

} // namespace model
