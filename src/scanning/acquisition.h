#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

namespace vellumo {

/// What an acquisition is for; its pages are handled accordingly.
enum class Purpose {
    Plain,             ///< shown on the board (over a background picture or as an overlay when chosen)
    Copy,              ///< shown, then printed
    IdSideOne,         ///< first side of a two-sided card, laid over the cleared board
    IdSideTwo,         ///< second side, laid over side one with white as transparent
    CardCapture,       ///< one side of a continuous card, kept for the job that asked for it
    FeederSheet,       ///< shown, then saved as a sheet of a feeder batch
    BackgroundCapture, ///< the empty bed, written as background data
    Remote,            ///< scanned for another machine and handed over to it
    Escl,              ///< scanned for a network client of the eSCL server and sent to it
};

/// Pages scanned for another machine: never on this machine's board, no local scan state, no
/// message box on this machine when they fail.
inline bool forAnotherMachine(Purpose purpose) { return purpose == Purpose::Remote || purpose == Purpose::Escl; }

/// What the controls said when an acquisition started; its pages are handled by these values
/// even when the controls change while it runs.
struct PipelineControls {
    std::optional<int> autoTurn;  ///< 0, 90, 180 or 270 (clockwise); none when no item is ticked
    bool overlay = false;
    quint32 transparentColour = 0;
    QString backgroundPicture;
    bool backgroundCorrection = false;
    QString deviceText;
    int resolution = 0;
    /// The resolution field as typed; background data is filed under it.
    QString resolutionText;
};

/// One acquisition: its serial (1, 2, … in the order they started), its purpose, the controls
/// read at its start, and whether it runs on a shared scanner of another machine.
struct Acquisition {
    std::uint64_t serial = 0;
    Purpose purpose = Purpose::Plain;
    PipelineControls controls;
    bool received = false;
};

} // namespace vellumo
