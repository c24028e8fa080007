#pragma once
// Program-wide instances of the label printers and the cable marker.

class TMarker;
class TSpooler;

// The cable marker's configurations; null until created.
extern TMarker* MarkerDevice;
// The output spooler's byte buffer; null until created.
extern TSpooler* Spooler;

namespace labels {

// Replaces MarkerDevice by a fresh instance with its start values ("Marker.ini" not yet read).
TMarker& createMarkerDevice();
void destroyMarkerDevice();
// Replaces Spooler by an empty one without hooks.
TSpooler& createSpooler();
void destroySpooler();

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
