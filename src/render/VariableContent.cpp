// Variable texts and picture lists of the current plate become temporary
// objects for one walk.
#include <QStringList>

#include "model/DrawnHeights.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "render/Engrave.h"
#include "render/RenderHooks.h"

namespace {

constexpr uint32_t kCharacterFlags = 0x32; // text, vertical stretch, vertical limit
constexpr int kLongestPlotName = 255;

bool containsToken(const QString& text, bool textTokens) {
    static const QStringList common = {QStringLiteral("@#CNT"),  QStringLiteral("@#DATE"),
                                       QStringLiteral("@#TEXT"), QStringLiteral("@#TIME"),
                                       QStringLiteral("@#TLC"),  QStringLiteral("@#AN")};
    static const QStringList textOnly = {QStringLiteral("@#GLOBAL"), QStringLiteral("@#GC_"),
                                         QStringLiteral("@#SCANVAR")};
    for (const QString& t : common)
        if (text.contains(t)) return true;
    if (textTokens)
        for (const QString& t : textOnly)
            if (text.contains(t)) return true;
    return false;
}

std::unique_ptr<TQVObject> temporaryCopy(const TQVObject& source) {
    auto copy = std::make_unique<TQVObject>();
    TQVJob::CopyObject(&source, copy.get());
    copy->Temporary = 1;
    copy->GeneratedCopy = 1;
    return copy;
}

} // namespace

void TEngrave::expandVariableContent(int first, int last) {
    // What the expansions report is shown once after the walk, not once per
    // text and drawing.
    platform::MessageCollector found;
    // The editor screen's drawing notes the heights it shows afresh.
    if (CurrentCanvasRole == TCanvasRole::DrawingSurface) model::forgetDrawnHeights();
    for (int i = first; i <= last && i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        if (o.Kind != qokTextBlock || !(o.FlagSet & VariableTextFlag)) continue;
        if (o.Part->PictureList) {
            expandPictureList(o);
        } else if (o.Part->FontKind == 2) {
            barcodeTexts_.emplace_back(&o, variableWorkingText(o, false));
        } else {
            const QString text = variableWorkingText(o, true);
            expandVariableText(o, text);
        }
    }
    for (const platform::MessageCollector::Message& m : found.take())
        reportOnce(QStringLiteral("expansion:") + m.text, m.text);
}

QString TEngrave::variableWorkingText(TQVObject& source, bool textTokens) {
    const render::RenderHooks& hooks = render::renderHooks();
    QString text;
    if (hooks.plateText && hooks.plateTextCount && hooks.plateTextCount(source) >= CurrentPlateNo)
        text = hooks.plateText(source, CurrentPlateNo);
    if (hooks.expandTextVariables && containsToken(text, textTokens)) {
        // The editor screen shows the values of the first plate.
        const int32_t plate = CurrentCanvasRole == TCanvasRole::DrawingSurface ? 1 : CurrentPlateNo;
        text = hooks.expandTextVariables(text, plate);
    }
    return text;
}

void TEngrave::expandVariableText(TQVObject& source, const QString& text) {
    std::unique_ptr<TQVObject> made = temporaryCopy(source);
    made->ClearLines();
    made->ClearLineCopies();
    made->Kind = qokTextBlock;
    made->GroupId = CurrentJob->NewGroupId();
    made->GroupIndex = 0;
    made->FlagSet = (made->FlagSet & ~VariableTextFlag) | TextFlag;
    TQVObject* block = CurrentJob->AddObject(std::move(made));

    const bool breaks = source.Part->UseLineBreak && !source.Part->LineBreakString.isEmpty();
    QString rest = text;
    int32_t index = 0;
    for (;;) {
        const qsizetype at = breaks ? rest.indexOf(source.Part->LineBreakString) : -1;
        const QString line = at >= 0 ? rest.left(at) : rest;
        block->AddLine(line);
        for (qsizetype k = 0; k < line.size(); ++k) {
            // A character outside the basic plane stays one letter.
            const qsizetype n = (line.at(k).isHighSurrogate() && k + 1 < line.size()) ? 2 : 1;
            auto ch = std::make_unique<TQVObject>();
            TQVJob::CopyObject(block, ch.get());
            ch->Temporary = 1;
            ch->GeneratedCopy = 1;
            ch->ClearLines();
            ch->ClearLineCopies();
            ch->Kind = qokCharacter;
            ch->Selected = 1;
            ch->GroupId = block->GroupId;
            ch->GroupIndex = ++index;
            ch->FlagSet |= kCharacterFlags;
            ch->UserGroup = 1;
            ch->AddLine(line.mid(k, n));
            ch->ClearPoints();
            CurrentJob->AddObject(std::move(ch));
            k += n - 1;
        }
        if (at < 0) break;
        rest = rest.mid(at + source.Part->LineBreakString.size());
    }
    if (const auto& layout = render::renderHooks().layoutTextBlock) layout(*block);
    // A text without a frame of its own (no width) is laid out at its natural
    // size in this copy only. The roll-up and the object information show the
    // height it is drawn with; the text's own height stays as the user made it,
    // so that a drawing or a view of another plate changes nothing to save.
    if (CurrentCanvasRole == TCanvasRole::DrawingSurface && !source.GeneratedCopy && !source.Temporary &&
        source.Width == 0 && block->Height > 0)
        model::noteDrawnHeight(source, block->Height);
}

void TEngrave::expandPictureList(TQVObject& source) {
    if (CurrentPlateNo < 1 || source.LineCount() < CurrentPlateNo) return;
    QString name = source.GetLine(CurrentPlateNo);
    if (name.isEmpty()) return;
    const render::RenderHooks& hooks = render::renderHooks();
    std::unique_ptr<TQVObject> copy = temporaryCopy(source);
    copy->ClearLines();
    copy->ClearLineCopies();
    copy->AddLine(name);
    bool plotRead = false;
    if (name.contains(QStringLiteral(".plt"), Qt::CaseInsensitive)) {
        // A longer name would open another file than the one named.
        if (name.size() <= kLongestPlotName && hooks.importPltFile)
            plotRead = hooks.importPltFile(*copy, name);
        if (!plotRead)
            name = platform::findFileNoCase(platform::programFolder(), QStringLiteral("Fehler.jpg"));
    }
    if (!plotRead) {
        if (!hooks.loadListPicture) return;
        hooks.loadListPicture(*copy, name);
    }
    CurrentJob->AddObject(std::move(copy));
}
