#pragma once
// Questions to the machine over its serial port (laser pointer, position,
// measured size). Each query opens the port, talks and closes it again.
#include <QByteArray>
#include <cstdint>

namespace machine {

struct MachineQueryReply {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Value = 0;
    bool StatusFlag1 = false;
    bool StatusFlag2 = false;
    bool LaserPointerOn = false; // also what the "L" query switches to
    bool StatusFlag3 = false;
    bool StatusFlag4 = false;
};

// The machine's answer to a query, taken byte by byte as it comes in: what
// comes before the ":" is passed over, then each number the query asks for
// ends with ";" (a number that cannot be read counts 0). Knows nothing of the port.
class MachineReplyParser {
  public:
    // code is "@", "L", "P" or "S"; another code asks for no numbers.
    explicit MachineReplyParser(char code);
    // Takes the next byte; bytes after the last number change nothing.
    void feed(char byte);
    bool complete() const { return colonSeen_ && count_ == wanted_; }
    // Grows by one at the ":" and at the end of every number (the waiting starts again).
    int stage() const { return (colonSeen_ ? 1 : 0) + count_; }
    // The numbers of a complete answer into the fields the query asks for.
    void apply(MachineQueryReply& reply) const;

  private:
    char code_;
    int wanted_ = 0;
    bool colonSeen_ = false;
    int count_ = 0;
    int32_t values_[8] = {};
    QByteArray text_;
};

// code is "@", "L", "P" or "S". False for another code, when the port cannot
// be used, or when the machine does not answer in time (with a message).
bool QueryMachine(char code, MachineQueryReply& reply);
bool ReadLaserPointerPosition(int32_t& x, int32_t& y);

// How long a query waits for the ":" and for each number of the answer.
int machineAnswerTimeout();
void setMachineAnswerTimeout(int milliseconds);

} // namespace machine
