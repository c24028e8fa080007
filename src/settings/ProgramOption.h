#pragma once
// Every program setting: the main INI "QUORVEL.INI" in the user data folder,
// the machine list of machines.ini, the engraving and laser parameter sets,
// the working folders and the global counter slots. Subsystems read and write
// the public fields directly; the files change only through the operations.
//
// Each field holds the value of the main-INI key named in its comment. Folder
// fields hold native paths without a trailing separator.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/IniFile.h"
#include "model/EngraveParameters.h"
#include "settings/GlobalCounterStore.h"
#include "settings/GlobalCounterValues.h"
#include "settings/MachineConfigBlock.h"

// Where the options find their files. Tests give temporary folders.
struct TOptionPaths {
    QString ProgramFolder;   // executable and factory files
    QString UserDataRoot;    // local application data; the user data folder lies below it
    QString DocumentsFolder; // the user's documents; the documents data folder lies below it

    // The folders of this machine (platform layer).
    static TOptionPaths fromPlatform();
};

// Serial source of auto-jobs: six strings as stored.
struct TAutoJobSerialPort {
    QString Port = QStringLiteral("COM1");
    QString Baud = QStringLiteral("9600");
    QString DataBits = QStringLiteral("8");
    QString StopBits = QStringLiteral("1");
    QString Parity = QStringLiteral("N");
    QString Handshake = QStringLiteral("NONE");

    bool operator==(const TAutoJobSerialPort&) const = default;
};

// The Windows system colour "button face".
constexpr int32_t kColorButtonFace = int32_t(0x8000000F);

// Font style bits of new texts.
enum : uint8_t { FontStyleBold = 1, FontStyleItalic = 2, FontStyleUnderline = 4 };

// Text-window flag bits of new texts (as in text objects).
enum : uint32_t {
    TextHorStretch = 4,
    TextHorLimit = 8,
    TextVerStretch = 16,
    TextVerLimit = 32,
    TextPropHorLimit = 64,
    TextXCenter = 256,
    TextXLeft = 512,
    TextXRight = 1024,
    TextYCenter = 4096,
    TextYTop = 8192,
    TextYBottom = 16384,
};

class TProgramOption {
  public:
    explicit TProgramOption(const TOptionPaths& paths = TOptionPaths::fromPlatform());
    TProgramOption(const TProgramOption&) = delete;
    TProgramOption& operator=(const TProgramOption&) = delete;

    // ---- Operations -------------------------------------------------------

    // Reads the main INI again from disk into every field; the first start
    // builds the folder tree and writes the first-start keys.
    void LoadOptions();
    // Writes every option and the machine list (each file atomically).
    // False when a file could not be written; that file then stays as it was.
    bool SaveOptions();
    // Why the last save of a settings file failed, in the user's words; empty when none did.
    QString SaveError() const { return saveError_; }
    // Writes only [PROGRAM] NEWDLG.
    bool SaveNewDialogFlag();
    // Writes one value into the main INI at once.
    bool WriteMainIniString(const QString& section, const QString& key, const QString& value);
    // Frees the main INI and the machine list.
    void ReleaseFiles();

    // Whether the fields in memory equal what the main INI holds now.
    bool DisplayOptionsAreDefault() const;
    bool EngraveParamsAreDefault() const;
    bool EditorOptionsAreDefault() const;
    // After a plate file was loaded: tells the engraving-parameter dialog
    // (through the options hooks) when the default set differs from the file.
    void CheckEngraveParamsChanged() const;

    // Machine list (machines.ini in the user data folder).
    void LoadMachines();
    bool SaveMachines();
    // n from 1; outside the list nothing changes and the result is false.
    bool SelectMachine(int n);
    // Rebuilds the main window's machine submenu through the options hooks.
    void BuildMachineMenu() const;
    int32_t GetMachineSPI(const QString& maker, const QString& name) const;
    int32_t GetMachineZSPI(const QString& maker, const QString& name) const;

    // Engraving sets in sections of the main INI.
    void ReadEngraveParams(const QString& section, TEngraveParameters& params, int32_t& xOffset,
                           int32_t& yOffset) const;
    bool WriteEngraveParams(const QString& section, const TEngraveParameters& params, int32_t xOffset,
                            int32_t yOffset);
    // The named sets [PARAINFO] NUMPARA and [PARA<n>], n from 1.
    int EngraveParamSetCount() const;
    QString EngraveParamSetName(int n) const;
    // Last set whose parameters and offsets equal the given ones; 0 when none.
    int FindEngraveParamSet(const TEngraveParameters& params, int32_t xOffset, int32_t yOffset) const;
    // Appends [PARA<NUMPARA+1>] with its name; the new number, 0 when the file could not be written.
    int AppendEngraveParamSet(const QString& name, const TEngraveParameters& params, int32_t xOffset,
                              int32_t yOffset);
    // Overwrites the values of set n (its name stays).
    bool OverwriteEngraveParamSet(int n, const TEngraveParameters& params, int32_t xOffset, int32_t yOffset);
    // Removes set n; the later sets move down by one.
    bool DeleteEngraveParamSet(int n);

    // Laser sets in laserpara.ini of the PROGRAM folder.
    int FindLaserParamSet(const QString& name) const;
    bool SaveLaserParamSet(const TLaserParamSet& set);
    // A name not in the file gives the current job's set.
    void LoadLaserParamSet(const QString& name, TLaserParamSet& set) const;
    bool WriteLaserParamSetAt(int n, const TLaserParamSet& set);
    void ReadLaserParamSetAt(int n, TLaserParamSet& set) const;
    bool DeleteLaserParamSet(const TLaserParamSet& set);
    void ListLaserParamSets(QStringList& names) const;
    void LoadStandardLaserParamSet(TLaserParamSet& set) const;

    // Global counter names and folders ([GLOBALCOUNTERS]).
    void LoadGlobalCounterNames();
    bool SaveGlobalCounterNames();
    // The counter files, on the slot GlobalCounterIndex (rules: settings::GlobalCounterStore).
    // The first value of a load follows SortedPrintOutput and Copies.
    bool LoadGlobalCounter(bool claim);
    bool SaveGlobalCounter();
    bool DeleteGlobalCounterFile();
    void SetGlobalCountersLoaded(bool value);
    bool StepGlobalCounters();
    void RewindGlobalCounters();
    void CommitGlobalCounters();
    bool SaveAllGlobalCounters();
    int FindGlobalCounter(const QString& name) const;
    void ReleaseGlobalCounterClaims();
    settings::GlobalCounterStore& GlobalCounterFiles() { return counterStore_; }

    // First start: the folder tree and the template copies.
    void CreateDefaultFolders();
    // Replaces the main INI by "default_QUORVEL.INI" of the PROGRAM folder (memory
    // follows the file; the fields stay until the next LoadOptions). False, with
    // the old file kept, when the factory file is missing or cannot be copied.
    bool RestoreFactoryMainIni();

    // ---- Files and folders ------------------------------------------------

    QString DataFolderName; // last component of the program folder
    QString ProgramFolder() const { return paths_.ProgramFolder; }
    QString UserDataRoot() const { return userDataRoot_; }
    QString UserDataFolder() const { return userDataFolder_; }
    QString DocumentsDataFolder() const;
    QString MainIniPath() const { return mainIni_.fileName(); }
    QString MachinesIniPath() const;
    QString LaserParaIniPath() const;
    // The main INI as last read or written.
    const core::IniFile& MainIni() const { return mainIni_; }

    // [DIR]
    QString DirProgram;
    QString DirGlyphs;
    QString DirJobs;
    QString DirLayouts;
    QString DirText;
    QString DirGraphic;
    QString DirSend;
    QString DirSymbol;
    QString DirTemplate;
    QString DirAutoJob;
    QString DirCommon;
    QString DirGlobalCounter;
    QString DirTemp; // default: user data root + "/Temp"

    // ---- Global counters --------------------------------------------------
    TGlobalCounterArray GlobalCounters{};
    uint8_t GlobalCounterIndex = 0;

    // ---- Active machine ([MACHINE] and the machine list) ------------------
    QString Manufactor = QStringLiteral("Brannick"); // MANUFACTOR
    QString MachineName = QStringLiteral("\tWq3");   // MACHINE, held with one leading TAB
    uint8_t Protocol = 0;                            // PROTOKOLL, TMachineProtocol
    uint8_t Port = 0;                                // PORT: 0..3 COM1..COM4, 4..6 LPT1..LPT3
    int32_t Baud = 9600;                             // BAUD
    int32_t Speed1 = 2000;                           // SPEED1
    int32_t Speed2 = 10000;                          // SPEED2
    int32_t XSize = 25000;                           // work area width, from the machine list
    int32_t YSize = 20000;                           // work area height
    bool SendToFile = false;                         // SENDTOFILE
    bool UseNetwork = false;                         // USENETWORK
    bool SortCutterWidth = false;                    // SORTCUTTERWIDTH
    int32_t XYSpeed = 3000;                          // from the machine list
    int32_t ZSpeed = 3000;
    int32_t ZSize = 6000;
    bool AutoFeeder = false;
    bool ToolChanger = false;
    bool UseColorForToolChanger = false;
    TMachineTools Tools{};
    int32_t DefaultIndex = 3;                  // DEFAULTINDEX, from 1
    int32_t SpoolerCom = 1;                    // SpoolerCom
    bool KeepCopy = true;                      // KEEPCOPY
    bool Notify = true;                        // NOTIFY
    int32_t SpoolerCopies = 1;                 // SpoolerCopies
    bool UseAdvancedMachineCommands = false;   // UseAdvancedMachineCommands
    std::vector<TMachineConfigBlock> Machines; // numbered from 1 in file order
    // The file's MACHINES was beyond what it could describe and was cut down; a save
    // then writes the count it kept, so the list cannot grow with every save.
    bool MachineCountCut = false;
    // [SERIALPORTS] COM1..COM4: the device paths of the serial ports (read, never written).
    std::array<QString, 4> SerialDevices{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1"),
                                         QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyS3")};

    // ---- Parameter sets ---------------------------------------------------
    TEngraveParameters DefaultParams; // [DEFAULT]
    TLaserParamSet LaserParams;       // current laser set ("Standard" after LoadOptions)

    // Engraver set-up (written with every engraving set, never read).
    uint8_t ViceCorrection = 0; // USEVICECORR
    uint8_t RotaryUnit = 0;     // USEROTARYUNIT
    uint8_t InsideRingMode = 0; // USEINSIDERINGMODE
    int32_t RotaryRadius = 0;   // ROTARYRADIUS

    // ---- [PROGRAM] --------------------------------------------------------
    bool FiniObj = true;   // FINI.OBJ (first-start marker)
    bool WhtrabObj = true; // WHTRAB.OBJ (first-start marker)
    uint8_t Resolution = 2;
    uint8_t MSystem = 1; // 1 mm, 2 cm, 3 inch
    bool NoFillMode = false;
    bool ToolSim = false;
    bool ShowTextFrames = true;
    int32_t XOrigin = 0;
    int32_t YOrigin = 0;
    int32_t SXPos = 0;
    int32_t SYPos = 0;
    bool UseSt = false; // USEST
    bool Relativ = true;
    int32_t GridXSize = 500;
    int32_t GridYSize = 500;
    bool UseGrid = false;
    bool ShowGrid = true;
    bool NewDlg = true;
    int32_t SStepX = 100;
    int32_t SStepY = 100;
    int32_t LStepX = 500;
    int32_t LStepY = 500;
    int32_t ToolWinX = 40;
    int32_t ToolWinY = 40;
    int32_t ObjPropWinX = 40;
    int32_t ObjPropWinY = 90;
    bool ShowToolWin = true;
    bool ShowObjPropWin = true;
    bool ToolWinUp = false;
    bool ObjPropWinUp = false;
    QString DivString = QStringLiteral(" | ");
    QString VarTextDiv = QStringLiteral("#");
    uint8_t Language = 0; // language index: 0 English, 1 German, 2 Dutch, 3 Polish, 4 French,
                          // 5 Italian, 6 Swedish, 7 Danish
    bool UseDynamicRollup = false;
    int32_t DynamicRollupDelay = 700;
    int32_t Charset = 0;
    bool UsePlateMargin = true;
    bool ShowPrinterSettings = false;
    bool UseBackgroundPrint = false;
    bool UsePrintPageSize = false;
    bool AdjustMaterialSizeToPlateSize = false;
    bool ShowMaterialLayoutSetup = true;
    bool ResetPrintCounterOnDelete = false;
    bool ResetPrintCounterOnPrint = false;
    bool ResetPrintCounterOnDateChange = false;
    QString ResetPrintCounterLastDate;
    bool ResetNoOfCopies = true;
    bool UseCurrentDir = false;
    bool RightToLeft = false;
    bool MachineBufferedMultiple = false;
    bool VertCondensing = false;
    bool ManKerning = true;
    bool SelfKern = true;
    bool FontPack = false;
    bool UseAutoZ = true;
    int16_t VarPageSizeCorr = 500;
    bool SaveJobOnPrinting = false;
    bool SaveBackup = true;
    uint8_t RulerOrign = 1; // RULERORIGN: 1 top, 7 bottom
    uint8_t GridPointSize = 0;
    bool SaveAs186 = false;

    // ---- [COLOR] ----------------------------------------------------------
    int32_t SurfaceColor = 16777215;   // SURFACE
    int32_t SubstrateColor = 0;        // SUBSTRATE
    int32_t BreachColor = 8388608;     // BREACH
    int32_t NoEngraveColor = 12632256; // NOENGRAVE
    int32_t ProgramColor = 255;        // PROGRAM
    uint16_t MaterialType = 1;
    uint16_t MaterialColor = 1;
    int32_t MenueColor = kColorButtonFace;
    int32_t WorkspaceColor = 16777215;
    int32_t ToolbarColor = kColorButtonFace;

    // ---- [OBJDEF] ---------------------------------------------------------
    bool Kerning = false; // KERNING
    int32_t PlateHeight = 10000;
    int32_t PlateWidth = 10000;
    uint8_t RefPoint = 5;
    uint8_t PlateType = 0;
    uint8_t EngraveType = 0; // ETYPE: 0 none, 1 normal, 3 cut-out (1 once loaded)
    int32_t IAng = 0;        // slant, 1/10 degree
    int32_t RAng = 0;        // rotation, 1/10 degree
    bool EngBor = false;
    int32_t BorAllowance = 0;
    int32_t EngBorColor = 0;
    int32_t EngBorTolSize = 100;
    int32_t BorderRadius = 0;
    uint16_t CurveResolution = 5;
    bool UseTT = false;
    QString Font = QStringLiteral("Norm West 1L (1451-3).EF2");
    int32_t FillLines = 0;
    int32_t FontSize = 600;
    int32_t LineDist = 150;
    int32_t CharDistance = 100;
    uint8_t Condensing = 0;  // CONDENSING 1..3 as mode 0..2
    double IdealWidth = 1.0; // IDEALWIDTH / 100, held as Real48
    uint8_t FontStyle = 0;   // BOLD, ITALIC, UNDERLINE bits
    uint32_t TextFlags = TextHorLimit | TextVerStretch | TextVerLimit | TextXCenter | TextYCenter; // TW*
    int32_t DMLeft = 0;
    int32_t DMRight = 0;
    int32_t DMTop = 0;
    int32_t DMBottom = 0;
    int32_t MarginEditType = 2;
    int32_t MEqual = 30;
    int32_t MWidthPercent = 1000;
    int32_t MHeightPercent = 1000;
    double UpCharSize = 0.5; // UPCHARSIZE / 10000, held as Real48
    double UpCharPos = 0.5;
    double DownCharSize = 0.5;
    double DownCharPos = 0.5;
    double UnderlinePos = 0.1; // UNDERLINEPOS / 10000

    // ---- [LAYOUT] ---------------------------------------------------------
    int32_t TxtPerA = 45;
    int32_t NumLines = 5;
    int32_t NumCol = 1;
    int32_t FLine = 0;
    int32_t TLine = 0;
    int32_t TBMultiplier = 180;
    int32_t TBOffset = 0;
    int32_t LRMargin = 5;
    int32_t ELOption = 0;
    int32_t ELFactor = 10000;

    // ---- [GGIS] -----------------------------------------------------------
    uint8_t GgisHandshake = 0; // HANDSHAKE 1 RTS/CTS -> 0, 2 XON/XOFF -> 1
    uint8_t GgisParity = 0;    // PARITY 1 none, 2 even, 3 odd -> 0, 1, 2

    // ---- [Drill Wizard] ---------------------------------------------------
    uint8_t DrillType = 1;
    uint8_t DrillLayout = 1;
    int32_t DrillDistance = 500;
    int32_t DrillMeas = 100;
    int32_t DrillCutter = 32;

    // ---- [Other] ----------------------------------------------------------
    int32_t MachinePrice = 6000;
    int32_t CutterPrice = 1500;
    int32_t MaterialPrice = 0;
    bool ShowPrice = true;
    int32_t HPGLFactor = 2540;
    bool OptimzeBMP = true;
    int32_t HatchOverlap = 75;
    int32_t HatchOptimize = 200;

    // ---- [PRINTER] --------------------------------------------------------
    bool SetPaperSize = false;
    bool UseCABPrintSpec = false;
    bool UseCABBorderCorr = false;
    int32_t CABBorderXCorr = 200;
    bool UsePrinterBorder = false;
    bool UseKT2PrinterSettings = true;

    // ---- [LAYOUTMODE] -----------------------------------------------------
    bool UseTextList = false;
    QString DisplayUnicode = QStringLiteral("MS Sans Serif");

    // ---- [COLORPROP] ------------------------------------------------------
    int32_t BorderCol = 0;
    int32_t FillCol = 0;
    bool UseBorderCol = false;
    bool UseFillCol = false;

    // ---- [IMPORT] ---------------------------------------------------------
    int32_t WmfResolution = 10;
    bool ImportWmfAsBmp = true;
    bool ScaleVarGrafikImport = true;
    bool ScaleVarGrafikMax = false;

    // ---- [LASERCONTROL] ---------------------------------------------------
    bool UseProtocolFile = false;
    int32_t LaserStepRes = 40;

    // ---- [BORDERLINEWIDTH] ------------------------------------------------
    int32_t BorderThineLineWidth = 100;
    int32_t BorderMiddleLineWidth = 250;
    int32_t BorderThickLineWidth = 500;

    // ---- [CONVERTTEXT], [TEXTIMPORT] --------------------------------------
    uint8_t ConvertTextOption = 0;
    uint8_t ConvertTextPosition = 0;
    bool RemoveQuote = false;

    // ---- [GCODE] ----------------------------------------------------------
    int32_t GCodeTableWidth = 10000;
    int32_t GCodeTableHeight = 10000;
    uint8_t GCodeCoor = 1;
    uint8_t GCodeToolChangeMode = 0;
    bool GCodeCooling = false;
    bool GCodeSprayCooling = false;
    bool GCodeSwarfRemoval = false;
    bool GCodeMoveXYFirst = false;

    // ---- [BARCODEMODUL] ---------------------------------------------------
    uint8_t BarcodeVersion = 1; // VERSION
    bool BarcodeStretchAlways = true;
    bool BarcodeClearSpaces = true;   // CLEARSPACESFROMBARCODE
    bool BarcodeViewChecksum = false; // VIEWBARCODECHECKSUM

    // ---- [MODULEPRINTING] -------------------------------------------------
    bool ModuleLineAtStart = false;
    bool ModuleCenterLine = true;
    bool ModuleLineAtEnd = false;
    int32_t ModuleLineThickness = 100;
    int32_t ModuleLineHeight = 100;

    // ---- [AUTOJOB] --------------------------------------------------------
    bool AutoJobCreateProtocolFile = false;
    bool AutoJobCreateJobFile = false;
    bool AutoJobAutoStart = false;
    int32_t AutoJobMode = 1; // JOBMODE
    QString AutoJobManualFile;
    TAutoJobSerialPort AutoJobSerialPort;
    uint8_t AutoJobSource = 1; // AUTOSOURCE

    // ---- [DIMENSIONING] ---------------------------------------------------
    bool DimGraphObj = true;
    bool DimTextFrameObj = false;
    bool DimTextObj = false;
    bool DimPlateRadius = false;
    bool DimMaximizePrint = false;
    int32_t DimLinePos = 300;
    int32_t DimObjLinePos = 300;
    int32_t DimArrowSize = 200;
    int32_t DimTextSize = 200;
    uint8_t DimMode = 1;
    uint8_t DimPaperSize = 0;
    uint8_t DimPaperOrientation = 0;
    uint8_t DimScaleSize = 0;
    QString DimFrameFileName;
    bool DimUseBackground = false;
    bool DimUseLabelVal = false;
    bool DimUseMaterialVal = false;

    // ---- [KT2] ------------------------------------------------------------
    bool SendLBVal = false; // SENDLBVAL

    // ---- Held in memory only ----------------------------------------------
    int32_t Copies = 1;
    int32_t StartPrintValue = 1;
    int32_t LastPrintValue = 1;
    bool ChangePrintOrder = false;
    bool SortedPrintOutput = false;
    int32_t MaterialLightBarrier = -1; // -1: none
    bool ShowDimensioning = false;

  private:
    // Applies a change to a copy of the main INI and saves it atomically;
    // memory follows only when the file was written.
    bool modifyMainIni(const std::function<void(core::IniFile&)>& change);
    // Saves a settings file; false with its reason kept for SaveError().
    bool saveSettingsFile(const core::IniFile& ini);
    void readDirectories();
    void writeDirectories(core::IniFile& ini, bool firstStart) const;
    void createWorkingFolders() const;
    void writeAllOptions(core::IniFile& ini) const;

    TOptionPaths paths_;
    // Holds the claims of this run; declared after the slots it works on.
    settings::GlobalCounterStore counterStore_{GlobalCounters, GlobalCounterIndex};
    QString userDataRoot_;
    QString userDataFolder_;
    QString tempDefault_;
    core::IniFile mainIni_;
    QString saveError_;
};

namespace settings {

// Main-INI LANGUAGE number of a language index and back (-1 when unknown).
int languageNumberOfIndex(int index);
int languageIndexOfNumber(int number);

// An engraving set in a section: every key with its default, the matrix flag 0.
void readEngraveSet(const core::IniFile& ini, const QString& section, TEngraveParameters& params,
                    int32_t& xOffset, int32_t& yOffset);
// Also writes the engraver set-up fields of the options (USEAUTOZ ... ROTARYRADIUS).
void writeEngraveSet(core::IniFile& ini, const QString& section, const TEngraveParameters& params,
                     int32_t xOffset, int32_t yOffset, const TProgramOption& setup);
// A laser set in a section; the name is cut to 255 characters.
void readLaserSet(const core::IniFile& ini, const QString& section, TLaserParamSet& set);
void writeLaserSet(core::IniFile& ini, const QString& section, const TLaserParamSet& set);

} // namespace settings
