#pragma once
// Questions to the machine over its serial port (laser pointer, position,
// measured size). Each query opens the port, talks and closes it again.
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

// code is "@", "L", "P" or "S". False for another code, when the port cannot
// be used, or when the machine does not answer in time (with a message).
bool QueryMachine(char code, MachineQueryReply& reply);
bool ReadLaserPointerPosition(int32_t& x, int32_t& y);

// How long a query waits for the ":" and for each number of the answer.
int machineAnswerTimeout();
void setMachineAnswerTimeout(int milliseconds);

} // namespace machine
