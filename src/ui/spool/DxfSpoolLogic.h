#pragma once
// The DXF spool manager's rules: a folder of drawings worked off one by one
// on a cliché. A drawing is imported as one curve, turned and placed on the
// cliché, engraved until the machine reports it done, then deleted from the
// folder. The window is a thin view of this class.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace ui {

class DxfSpoolLogic {
  public:
    struct Hooks {
        // Sends the current job to the engraving machine; false when it did not go out.
        std::function<bool()> engrave;
        // The machine's verdict byte after a job; nothing when none came (cancelled, no port).
        std::function<std::optional<char>()> waitForReply;
        std::function<void()> repaint;
    };
    explicit DxfSpoolLogic(Hooks hooks);

    static constexpr int32_t kClicheWidth[2] = {25000, 10000};
    static constexpr int32_t kClicheHeight[2] = {32000, 22000};

    // Showing the window: the list read afresh, nothing chosen, the large cliché.
    void show();
    void refresh();
    QString folder() const;
    const QStringList& files() const { return files_; }
    bool fileSelected() const { return fileSelected_; }
    int cliche() const { return cliche_; }
    QString leftText() const { return leftText_; }
    QString topText() const { return topText_; }

    // "Auswahl": the job replaced by the drawing, merged into one curve, centred.
    bool choose(const QString& fileName);
    void setCliche(int index);
    void rotate(int32_t tenths); // 900 or 1800; only with a drawing chosen
    void centreHorizontally();
    void centreVertically();
    void moveBy(int32_t dx, int32_t dy); // the arrows: 1 mm steps
    // The position edits on leaving: false (and the edit emptied) for a non-number.
    bool moveLeftTo(const QString& text);
    bool moveTopTo(const QString& text);

    enum class Outcome { NoDrawing, Finished, Failed };
    // "Gravur Starten": engraves until the machine says done, or stops.
    Outcome engrave();

    // Every object but the plate moved by dx, dy.
    static void MoveDXF(int32_t dx, int32_t dy);
    // The selected objects merged into one new polyline, selected.
    static void ConvertToCurves();

  private:
    void selectAllAndShow();
    bool moveEdgeTo(const QString& text, bool left);

    Hooks hooks_;
    QStringList files_;
    QString chosen_;
    bool fileSelected_ = false;
    int cliche_ = 0;
    QString leftText_ = QStringLiteral("0.0");
    QString topText_ = QStringLiteral("0.0");
};

} // namespace ui
