#pragma once
// The machine's answer to a job sent from the DXF spool manager: two bytes,
// the second the reply ("B" not engraved, "D" engrave again?). XON and XOFF
// of the line's flow control may come between them and are no part of it:
// taken as the reply, they had the job sent again.
#include <QByteArrayView>
#include <optional>

namespace machine {

class MachineAnswer {
  public:
    static constexpr char kXOn = 0x11;
    static constexpr char kXOff = 0x13;

    // Takes bytes as they come; those after a whole answer are left alone.
    void feed(QByteArrayView bytes);
    bool whole() const { return count_ == 2; }
    // How many answer bytes are still to come.
    int missing() const { return 2 - count_; }
    // The reply of a whole answer.
    std::optional<char> reply() const;

  private:
    int count_ = 0;
    char second_ = 0;
};

} // namespace machine
