#pragma once
// The dispatcher's route for the KT label printer: the print panel's range
// as one image job of PCX pages, one raw document to the job's printer.

// True only when the job was delivered; then the printed counter has grown by
// the run's labels. The screen transform is the drawing surface's again afterwards.
bool ValentinOutput();
