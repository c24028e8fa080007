#pragma once
// The alignment bits of a text object's flag set.
class TQVObject;

// Codes 1 left, 2 centre, 3 right set that horizontal bit and clear the other
// two; 4 top, 5 middle, 6 bottom do the same for the vertical bits. Other
// codes change nothing. Only the flag set changes.
void SetTextAlignment(TQVObject& object, int code);
