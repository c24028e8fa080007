#include "import/PlateTextMerge.h"

#include <QDir>
#include <memory>

#include "core/BinaryStream.h"
#include "model/PlateFileEnvironment.h"
#include "model/QVJob.h"
#include "render/EngineState.h"
#include "model/ScopedFlag.h"
#include "texttable/TablePanelRules.h"
#include "model/TextTableBlock.h"

namespace import {

namespace {

// Lends the fonts and values of the program's environment to the loader but
// keeps what a load would hand over (settings, table, missing fonts) to itself.
class MergeEnvironment : public model::PlateFileEnvironment {
  public:
    explicit MergeEnvironment(model::PlateFileEnvironment& program) : program_(program) {}
    model::PlateFileSettings settings() const override { return program_.settings(); }
    void applySettings(const model::PlateFileSettings&) override {}
    QByteArray textTableBlock() const override { return program_.textTableBlock(); }
    void setSavedTextTable(const QByteArray& block) override { block_ = block; }
    QStringList screenFonts() const override { return program_.screenFonts(); }
    bool trueTypeFontInstalled(const QString& name) const override {
        return program_.trueTypeFontInstalled(name);
    }
    QStringList engravingFonts() const override { return program_.engravingFonts(); }
    QString fontReplacementFile() const override { return program_.fontReplacementFile(); }
    void checkEngraveParamsChanged() override {}
    void setMissingFonts(const model::MissingFonts&) override {}

    texttable::TextGrid takeTable() {
        texttable::TextGrid grid;
        try {
            core::BinaryReader r(block_);
            grid = texttable::readTextTableBlock(r);
        } catch (const core::BinaryReadError&) {
            // The loader checked the block before it handed it over.
        }
        block_.clear();
        return grid;
    }

  private:
    model::PlateFileEnvironment& program_;
    QByteArray block_;
};

void collect(const QString& folder, bool subfolders, QStringList& out) {
    const QDir dir(folder);
    if (subfolders)
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            collect(dir.filePath(sub), true, out);
    for (const QString& file : dir.entryList({QStringLiteral("*.bxf")}, QDir::Files, QDir::Name))
        out << dir.filePath(file);
}

} // namespace

QStringList plateFilesOf(const QString& folder, bool subfolders) {
    QStringList out;
    collect(folder, subfolders, out);
    return out;
}

PlateTextMerge::PlateTextMerge() {
    gathered_.setSize(1, 1);
}

TextMergeResult PlateTextMerge::run(const TextMergeRequest& request) {
    TextMergeResult result;
    // Written beside the old file and put in its place only when whole on the disk.
    platform::DurableFile textFile(request.textFile);
    if (request.toTextFile && !textFile.open()) {
        result.written = textFile.finish();
        return result;
    }
    result.ok = true;
    texttable::ScopedFlag busy(OutputBusy, uint8_t(1));
    gathered_ = texttable::TextGrid();
    gathered_.setSize(1, 1);

    auto environment = std::make_unique<MergeEnvironment>(model::plateFileEnvironment());
    MergeEnvironment* merge = environment.get();
    std::unique_ptr<model::PlateFileEnvironment> program =
        model::setPlateFileEnvironment(std::move(environment));
    // The program's environment is looked up through plateFileEnvironment() by
    // the loader; put it back on every way out.
    struct Restore {
        std::unique_ptr<model::PlateFileEnvironment>& program;
        ~Restore() { model::setPlateFileEnvironment(std::move(program)); }
    } restore{program};

    for (const QString& path : plateFilesOf(request.folder, request.subfolders)) {
        if (request.reading) request.reading(path);
        TQVJob job;
        if (!job.LoadJob(path)) {
            result.failedFiles << path;
            continue;
        }
        ++result.filesRead;
        const texttable::TextGrid loaded = merge->takeTable();
        if (request.toTextFile) {
            const QByteArray text = texttable::tableAsText(
                loaded.columnCount(), loaded.rowCount(),
                [&](int32_t c, int32_t r) { return loaded.cell(c, r); }, request.divider, false);
            textFile.write(text);
        } else
            texttable::appendGatheredTable(gathered_, loaded);
    }
    if (request.toTextFile) {
        // A write that failed on the way (a full disk) leaves the hidden file unnamed: the old file stays.
        result.written = textFile.finish();
        result.ok = bool(result.written);
    }
    return result;
}

} // namespace import
