/*
 * Connects the model, renderer, settings, printing and machine code to the main window, so that
 * those layers reach the screen through interfaces and callbacks instead of window classes. Small
 * adapter classes turn each request into calls on shared globals such as Form1, ObjektSettings,
 * PlateDialog and MarkerDevice. installMainWindowServices hands over the adapters and the dialog
 * callbacks, connectMainWindowHooks fills the table of window commands, and
 * removeMainWindowServices clears these links again. Because the globals are read at the time of a
 * call, the links can be in place while a window is absent.
 */
#include "ui/mainwindow/MainWindowServices.h"
#include "printing/PrinterOutput.h"
#include "ui/spool/JobTransfer.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <memory>

#include "core/BinaryStream.h"
#include "core/FormatFloat.h"
#include "core/IniFile.h"
#include "import/WmfReader.h"
#include "devices/Globals.h"
#include "devices/Marker.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "machine/Dml2Writer.h"
#include "machine/lasers/LaserJob.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/ModelHooks.h"
#include "model/PlateFileEnvironment.h"
#include "model/ScreenFactors.h"
#include "model/SelectionServices.h"
#include "model/TextBlockLayout.h"
#include "platform/Folders.h"
#include "platform/ProgressService.h"
#include "platform/PromptService.h"
#include "platform/RawPrinter.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "render/Engrave.h"
#include "render/letters/EngravingFontServices.h"
#include "render/RenderHooks.h"
#include "settings/Globals.h"
#include "settings/OptionsHooks.h"
#include "settings/ProgramOption.h"
#include "texttable/TableCleared.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "texttable/LowerRoomLinks.h"
#include "texttable/OptionsGlobalCounters.h"
#include "model/TextGrid.h"
#include "ui/options/AboutDlg.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/mainwindow/FormRecaption.h"
#include "ui/common/LoadedJob.h"
#include "ui/common/Globals.h"
#include "ui/common/JobDefaults.h"
#include "ui/spool/LaserSpoolerWin.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/plate/PlateDialog.h"
#include "ui/output/PrintPanel.h"
#include "ui/output/PrinterLayoutDef.h"
#include "ui/mainwindow/ProgramStart.h"
#include "ui/output/SendForm.h"
#include "ui/output/SendProgressWin.h"
#include "ui/plate/SplitPlateWin.h"
#include "ui/text/TextTablePanel.h"
#include "ui/mainwindow/ToolbarLayout.h"
#include "platform/NamedFiles.h"

namespace ui {

namespace {

constexpr uint32_t kTextNoMarkerConfig = 42600;

// Answers the selection code's requests to the window and the object settings. Each target is
// looked up anew at every call, and a missing one turns the request into a no-op, or into 0 or
// false where a value is returned.
class MainWindowSelectionServices : public model::SelectionServices {
  public:
    void invalidateSurface() override {
        if (Form1 && Form1->Zeichenflaeche) Form1->Zeichenflaeche->Invalidate();
    }
    // The mask drops the top bit of the tool value, so 0x85 is reported as 5. Without a window the
    // answer is 0.
    uint8_t toolInUse() override { return Form1 ? uint8_t(Form1->GetToolInUse() & 0x7F) : 0; }
    void refreshObjectSettings() override { RefreshRollUp(); }
    void refreshToolPanel() override {
        if (!ObjektSettings) return;
        // Cleared before the call, so that the panels count as out of date when the tool panel is
        // shown. refillObjectSettings does the same before it reads the selection.
        ObjektSettings->PanelsCurrent = false;
        ObjektSettings->ShowToolPanel();
    }
    bool objectSettingsEnabled() override { return ObjektSettings && ObjektSettings->isEnabled(); }
    void refillObjectSettings() override {
        if (!ObjektSettings) return;
        ObjektSettings->PanelsCurrent = false;
        ObjektSettings->UpdateFromSelection();
    }
    // Undo has something to give back once a command changed the job.
    void setUndoEnabled(bool enabled) override {
        if (Form1 && Form1->UndoMenuItem) Form1->UndoMenuItem->setEnabled(enabled);
    }
    void clearColumnMarks() override { ClearColumnMarks(); }
    void refreshVariableTexts() override {
        // Starts at 1, so row 0 is left out: a table of five rows gives the bounds 1 and 4.
        if (TextList) ApplyTextTableToLayout(1, TextList->rowCount() - 1, 0);
    }
};

// Supplies the options with what only the windows know when they are saved, and passes the marker
// configuration on to the device code.
class MainWindowOptionsHooks : public settings::OptionsHooks {
  public:
    void collectWindowState(TProgramOption& options) override {
        // Without the object settings window nothing is written, so the options keep the position
        // and state they already hold, ShowObjPropWin included.
        if (!ObjektSettings) return;
        options.ObjPropWinX = ObjektSettings->x();
        options.ObjPropWinY = ObjektSettings->y();
        // A client height of 0 is how a rolled-up window is recognised.
        options.ObjPropWinUp = ObjektSettings->clientHeight() == 0;
        if (Form1 && Form1->ShowObjEgu) options.ShowObjPropWin = Form1->ShowObjEgu->isChecked();
    }
    void saveToolbarPositions(core::IniFile& ini) override {
        if (Form1) saveToolbarLayout(*Form1, ini);
    }
    void loadMarkerConfig() override { labels::loadMarkerConfig(); }
    bool saveMarkerConfig() override { return labels::saveMarkerConfig(); }
};

// The options, text table and fonts as the default environment reaches them;
// the main window's own reactions to a load or a save.
class MainWindowPlateFileEnvironment : public model::PlateFileEnvironment {
  public:
    // Raises the same flag that the compact bar's commands test, so they refuse to run while a
    // plate file is being handled.
    void setBusy(bool busy) override { OutputBusy = busy ? 1 : 0; }
    // Without a window the preview is a null image, which callers have to expect.
    QImage drawPreview() override { return Form1 ? Form1->DrawPlateThumbnail() : QImage(); }
    void refreshOptions() override { RefreshOptions(); }
    void showMissingFonts() override { presentMissingFonts(missingFonts()); }
    // Zooms so that the given size fits the surface as it is now; a later change of the window
    // size is not followed from here.
    void fitView(int32_t width, int32_t height) override {
        if (Form1 && Form1->Zeichenflaeche) ZoomToFit(width, height, Form1->Zeichenflaeche->size());
    }
    void selectTool() override {
        if (Form1) Form1->SelectMarkTool();
    }
    void applyMaterial(int16_t color, int16_t type, uint8_t layoutDatabase) override {
        // The plate dialog is needed even if the user never opened it, so it is created on demand.
        // The test below covers the case that it still does not exist.
        ensureOptionsDialogs();
        if (!PlateDialog) return;
        // Both indices have to be set before ApplyMaterial, which is given only the layout value.
        // Mind the parameter order: type goes to the material and color to the colour.
        PlateDialog->MaterialIndex = type;
        PlateDialog->ColorIndex = color;
        PlateDialog->ApplyMaterial(layoutDatabase);
    }
    // A job carries the marker's label settings and its configuration index.
    QByteArray markerBlock() const override {
        // Without a marker device the default environment supplies the block, and setMarkerBlock
        // falls back in the same way.
        if (!MarkerDevice) return model::PlateFileEnvironment::markerBlock();
        core::BinaryWriter w(TMarker::kJobBlockSize);
        MarkerDevice->WriteToStream(w);
        return w.take();
    }
    void setMarkerBlock(const QByteArray& block) override {
        if (!MarkerDevice) return model::PlateFileEnvironment::setMarkerBlock(block);
        try {
            core::BinaryReader r(block);
            // A false result means the device did not accept the block's configuration, and the
            // user is warned. The first byte is converted to unsigned for the message, so 200
            // reads as 200 and not as -56.
            if (!MarkerDevice->ReadFromStream(r))
                platform::prompts().message(GetLanguageText(kTextNoMarkerConfig).arg(uint8_t(block.at(0))),
                                            GetLanguageText(51), platform::PromptIcon::Warning,
                                            platform::PromptButtons::Ok);
        } catch (const core::BinaryReadError&) {
            // The loader hands over whole blocks only.
        }
    }
};

// A page build of the plate matrix: the progress window during machine
// output and the event loop between pages. Drawing keeps the default.
class MainWindowMatrixHost : public model::MatrixHost {
  public:
    // Lets the window repaint and react between pages, which also means that user commands can run
    // during a page build.
    void processMessages() override { QCoreApplication::processEvents(); }
    void showProgress(const QString& caption, int32_t minimum, int32_t maximum, int32_t position) override {
        // The limits are remembered here because stepProgress gets no arguments and has to count
        // by itself.
        maximum_ = maximum;
        position_ = position;
        platform::progress().start(caption, QStringLiteral(" "), minimum, maximum, false);
        platform::progress().setPosition(position);
    }
    void stepProgress() override {
        // Stops at the maximum: from 0 with a maximum of 3, three steps show 1, 2 and 3, and a
        // fourth changes nothing.
        if (position_ < maximum_) platform::progress().setPosition(++position_);
    }
    void closeProgress() override { platform::progress().finish(); }
    // Labels count from 1, so a panel value of 0 or below is raised to 1.
    int32_t startLabel() const override { return std::max(1, printing::printPanelValues().startLabel); }
    // Metafiles are played by our own player.
    QImage metafilePicture(const QString& path, int32_t resolution) override {
        // The read is limited to the size allowed for drawings. If no bytes come back, the caller
        // gets a null image.
        const std::optional<QByteArray> bytes = platform::readNamedFile(path, platform::limits::kDrawing);
        return bytes ? import::wmfPicture(*bytes, resolution) : QImage();
    }

  private:
    // Both start at 0, so stepProgress does nothing until showProgress has been called.
    int32_t position_ = 0;
    int32_t maximum_ = 0;
};

// What a walk of the renderer hands to the window once it has ended. A walk
// runs inside the surface's paint, so repaints and messages wait for the
// event loop.
class MainWindowRenderUi : public render::RenderUi {
  public:
    void showOverrunStatus(const QString& text) override {
        // The window may exist before its status bar panels do, so the panel is tested too.
        if (Form1 && Form1->statusPanel(2)) Form1->statusPanel(2)->setText(text);
    }
    void selectMarkTool() override {
        // The box is recalculated before the tool changes, so the mark tool starts from the
        // selection's current extent.
        if (CurrentSelection) CurrentSelection->RecalcBox();
        if (Form1) Form1->SelectMarkTool();
    }
    void scheduleRepaint() override {
        // A queued call runs from the event loop, after the paint that asked for it has ended; a
        // direct one would ask for a repaint from within that paint. Qt drops the call if the
        // surface is destroyed first.
        if (Form1 && Form1->Zeichenflaeche)
            QMetaObject::invokeMethod(Form1->Zeichenflaeche, &DrawingSurface::Invalidate,
                                      Qt::QueuedConnection);
    }
    // Without a window the default handling applies. Otherwise the message box is delayed, since
    // its own event loop must not start inside a paint.
    void reportProblem(const QString& text, const QString& caption) override {
        if (!Form1) return render::RenderUi::reportProblem(text, caption);
        // The texts are captured by value because the caller's references may be gone when the
        // timer fires. With Form1 as context the message is dropped if the window is destroyed
        // first.
        QTimer::singleShot(0, Form1, [text, caption] {
            platform::prompts().message(text, caption, platform::PromptIcon::Error,
                                        platform::PromptButtons::Ok);
        });
    }
};

} // namespace

// Hands the services over to the layers below, which own the adapters from then on. The callbacks
// that open a dialog take the active window as parent when they are called, not the window that is
// active now.
void installMainWindowServices() {
    model::installSelectionServices(std::make_unique<MainWindowSelectionServices>());
    settings::setOptionsHooks(std::make_unique<MainWindowOptionsHooks>());
    // Works on a copy of the current hooks, changes one and installs the whole set again, so hooks
    // set elsewhere survive. Starting from an empty set would lose them.
    model::ModelHooks hooks = model::modelHooks();
    // UnitFormat is read at each call, so a change of unit applies at once; while it is empty, two
    // decimals are used.
    hooks.unitFormat = [] { return UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat; };
    model::installModelHooks(std::move(hooks));
    model::setPlateFileEnvironment(std::make_unique<MainWindowPlateFileEnvironment>());
    labels::connectTextTableToMarker();
    render::setRenderUi(std::make_unique<MainWindowRenderUi>());
    render::connectSelectionToRenderer();
    model::setMatrixHost(std::make_unique<MainWindowMatrixHost>());
    platform::setProgressService(std::make_unique<ProgressWindowService>());
    platform::setRawSendFailureText([](const QString& printer, const QString& reason) {
        return GetLanguageText(41480).arg(printer, reason);
    });
    platform::setRawPrinterMissingText(
        [](const QString& printer) { return GetLanguageText(56106).arg(printer); });
    // A chooser without a title of its own takes the File menu's Open or Save as.
    platform::setFileChooserTitles([](platform::FileChoice::Mode mode) {
        // The menu texts contain an ampersand for the keyboard shortcut, which would show up in a
        // window title, so it is removed.
        return language::withoutMnemonic(GetLanguageText(mode == platform::FileChoice::Save ? 515 : 512));
    });
    model::connectTextLayout();
    texttable::connectPlateMatrix();
    // The choice is passed by reference: the dialog writes the user's answer into it, and the
    // return value goes straight back to the machine code.
    machine::setSplitPlateDialog([](machine::SplitPlateChoice& choice) {
        return ui::showSplitPlateWin(QApplication::activeWindow(), choice);
    });
    machine::setSendDialog([] { return ui::showSendForm(QApplication::activeWindow()); });
    machine::setLaserSpoolWindowHook([] { ui::showLaserSpooler(QApplication::activeWindow()); });
    // A job transfer prints through the dispatcher, its print titled as the transfer names it.
    ui::setJobTransferOutput([](const QString& title) {
        // The title holds for as long as this object lives, so it has to be a named local; a
        // temporary would end before the output runs.
        const printing::DocumentTitleScope named(title);
        printing::RunOutput(false);
    });
}

// Fills the table of window commands that other dialogs and tools call. The entries test Form1
// where they use it directly, so they do nothing, or return null or false, when the window is
// missing.
void connectMainWindowHooks() {
    MainWindowHooks hooks;
    hooks.window = []() -> QWidget* { return Form1; };
    hooks.repaintSurface = [] {
        if (Form1 && Form1->Zeichenflaeche) Form1->Zeichenflaeche->Invalidate();
    };
    // Without a surface the result is a null image.
    hooks.surfaceCanvas = [] {
        return Form1 && Form1->Zeichenflaeche ? Form1->Zeichenflaeche->canvas() : QImage();
    };
    hooks.updatePlateInfo = [] {
        if (Form1) Form1->UpdatePlateInfo();
    };
    hooks.updateObjectInfo = [] {
        if (Form1) Form1->UpdateObjectInfo();
    };
    hooks.updatePrintPanel = [] {
        if (Form1) Form1->UpdatePrintPanel();
    };
    // This refresh has a slot of its own outside the hook table, so removeMainWindowServices has
    // to clear it separately.
    tablePanelRefresh() = [] {
        if (Form1 && Form1->TabPanel) Form1->TabPanel->showReplacedTable();
    };
    hooks.updateWindow = [] {
        if (Form1) Form1->update();
    };
    hooks.printerSetup = [] {
        if (Form1 && Form1->PrintPanel) Form1->PrintPanel->PrinterSetupButtonClick();
    };
    // Without a window the result is false, the same answer as for a save that did not succeed.
    hooks.saveJob = [] { return Form1 && Form1->Speichern2Click(); };
    hooks.openJob = [] {
        if (Form1) Form1->OpenTBXItemClick();
    };
    hooks.jobTransfer = [] {
        if (Form1) Form1->TBXItem1Click();
    };
    hooks.fullPage = [] {
        if (Form1) Form1->FullPageTBXItemClick();
    };
    hooks.closeWindow = [] {
        if (Form1) Form1->close();
    };
    hooks.plateSettings = [] { PlateSettingsMenuItemClick(); };
    hooks.materialLayout = [] {
        if (Form1) EditMaterialLayout(Form1);
    };
    hooks.ensureAutoJobWindows = [] { ensureAutoJobWindows(); };
    hooks.textTableFont = [](const QString& name) {
        if (Form1 && Form1->TabPanel) Form1->TabPanel->setFont(QFont(name));
    };
    hooks.showKerningOption = [] {
        if (!Form1 || !ProgramOptions) return;
        // "Kerning" shows the option; "Kerning off" is a command like the others beside it,
        // never left drawn pressed.
        Form1->KerningTBXItem->setCheckable(true);
        Form1->KerningTBXItem->setChecked(ProgramOptions->Kerning);
    };
    hooks.showDrillValues = [] {
        if (!Form1 || !ProgramOptions || !CurrentJob) return;
        // A factor of 0 or below cannot serve as a divisor, so 100 takes its place. A DrillMeas of
        // 250 then gives 2.5, shown as 2.50 with the fallback format.
        const double unit = CurrentJob->UnitFactor > 0.0 ? CurrentJob->UnitFactor : 100.0;
        const QString format = UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat;
        Form1->DrillDiameterEdit->setText(core::formatFloat(format, ProgramOptions->DrillMeas / unit));
        Form1->ToolWidthEdit->setText(core::formatFloat(format, ProgramOptions->DrillCutter / unit));
    };
    hooks.spellUiLanguage = setSpellUiLanguage;
    hooks.recaptionForms = [] {
        recaptionForms();
        // Built from the message texts, which the forms' routines load anew.
        if (Form1) Form1->tools().ShowToolStatusAgain();
    };
    // Installed as a whole once it is complete, so no caller sees a half-filled table.
    installMainWindowHooks(std::move(hooks));
}

// Counterpart of the two functions above, which empties the slots they filled so that no callback
// reaches for a window that is going away.
void removeMainWindowServices() {
    // An empty table replaces the window's commands first, before the services behind them are
    // withdrawn.
    installMainWindowHooks({});
    machine::setSplitPlateDialog(nullptr);
    machine::setSendDialog(nullptr);
    machine::setLaserSpoolWindowHook(nullptr);
    ui::setJobTransferOutput(nullptr);
    model::setPlateFileEnvironment(nullptr);
    // This table is changed in place, so the hooks named here are cleared and its others stay.
    texttable::textTableHooks().diameterColumn = nullptr;
    texttable::textTableHooks().markedRowsViewChanged = nullptr;
    texttable::tableClearedHook() = nullptr;
    tablePanelRefresh() = nullptr;
    render::setRenderUi(nullptr);
    model::setMatrixHost(nullptr);
    platform::setProgressService(nullptr);
    platform::setRawSendFailureText(nullptr);
    platform::setRawPrinterMissingText(nullptr);
    platform::setFileChooserTitles(nullptr);
    model::installSelectionServices(nullptr);
    settings::setOptionsHooks(nullptr);
    // Again a copy with a single hook changed, so that the model's other hooks stay installed
    // after the window's services are gone.
    model::ModelHooks hooks = model::modelHooks();
    hooks.unitFormat = nullptr;
    model::installModelHooks(std::move(hooks));
}

} // namespace ui
