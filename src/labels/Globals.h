#pragma once
// Program-wide instances of the label printers and the cable marker.

class TMarker;

// The cable marker's configurations; null until created.
extern TMarker* MarkerDevice;

namespace labels {

// Replaces MarkerDevice by a fresh instance with its start values ("Marker.ini" not yet read).
TMarker& createMarkerDevice();
void destroyMarkerDevice();

// "Marker.ini" of the options' user data folder, its factory copy in the
// program folder; nothing without a marker or options. The save answers
// false when the file could not be written.
void loadMarkerConfig();
bool saveMarkerConfig();

// The marker's label takes the size of the current job's plate.
void takePlateSize();

// The text table reads the marker's diameter column.
void connectTextTableToMarker();

} // namespace labels
