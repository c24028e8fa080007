/*
 * Owns the program's marker and spooler in function-local statics and mirrors them in the plain
 * pointers MarkerDevice and Spooler. The create and destroy functions set owner and pointer
 * together, and the remaining functions test the pointers they use, so they may run before
 * creation.
 */
#include "devices/Globals.h"

#include <memory>

#include "devices/Marker.h"
#include "devices/Spooler.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"

TMarker* MarkerDevice = nullptr;
TSpooler* Spooler = nullptr;

namespace labels {

namespace {
std::unique_ptr<TMarker>& owner() {
    static std::unique_ptr<TMarker> p;
    return p;
}
} // namespace

TMarker& createMarkerDevice() {
    // The new marker is built before the old one is freed, and references from an earlier call
    // dangle afterwards.
    owner() = std::make_unique<TMarker>();
    MarkerDevice = owner().get();
    return *MarkerDevice;
}

void destroyMarkerDevice() {
    owner().reset();
    MarkerDevice = nullptr;
}

namespace {
std::unique_ptr<TSpooler>& spoolerOwner() {
    static std::unique_ptr<TSpooler> p;
    return p;
}
} // namespace

TSpooler& createSpooler() {
    spoolerOwner() = std::make_unique<TSpooler>();
    Spooler = spoolerOwner().get();
    return *Spooler;
}

void destroySpooler() {
    spoolerOwner().reset();
    Spooler = nullptr;
}

void loadMarkerConfig() {
    if (MarkerDevice && ProgramOptions)
        MarkerDevice->LoadConfig(ProgramOptions->UserDataFolder(), ProgramOptions->ProgramFolder());
}

bool saveMarkerConfig() {
    // Nothing to save counts as success, so false is left to mean a failed write.
    if (!MarkerDevice || !ProgramOptions) return true;
    return MarkerDevice->SaveConfig(ProgramOptions->UserDataFolder(), ProgramOptions->ProgramFolder());
}

void takePlateSize() {
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    if (!plate || !MarkerDevice) return;
    MarkerDevice->LabelWidth = plate->Width;
    MarkerDevice->LabelLength = plate->Height;
}

void connectTextTableToMarker() {
    // The hook looks up MarkerDevice at each call, so it follows a replaced marker and answers -1
    // without one.
    texttable::textTableHooks().diameterColumn = [] {
        return MarkerDevice ? MarkerDevice->DiameterColumn : -1;
    };
}

} // namespace labels
