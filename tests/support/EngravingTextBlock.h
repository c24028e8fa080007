#pragma once
// A one-line text block of engraving-font letters on the current plate: the block and one
// character object a letter, as the text tool leaves them.
#include <QString>
#include <memory>

#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace testsupport {

inline TQVObject* addEngravingTextBlock(const QString& text, int fontHeight) {
    const int32_t id = CurrentJob->NewGroupId();
    auto block = std::make_unique<TQVObject>();
    TQVJob::CopyObject(DefaultObject, block.get());
    block->Kind = qokTextBlock;
    block->GroupId = id;
    block->FlagSet = TextFlag;
    block->Part.edit().Lines = QStringList{text};
    block->Part.edit().FontHeight = fontHeight;
    block->TrueType = 0;
    TQVObject* added = CurrentJob->AddObject(std::move(block));
    for (int i = 1; i <= text.size(); ++i) {
        auto ch = std::make_unique<TQVObject>();
        TQVJob::CopyObject(DefaultObject, ch.get());
        ch->Kind = qokCharacter;
        ch->GroupId = id;
        ch->GroupIndex = i;
        ch->Part.edit().FontName = added->Part->FontName;
        ch->Part.edit().FontHeight = fontHeight;
        ch->TrueType = 0;
        ch->Part.edit().CharacterSpacing = 1.0;
        ch->AddLine(text.mid(i - 1, 1));
        CurrentJob->AddObject(std::move(ch));
    }
    return added;
}

} // namespace testsupport
