#pragma once

namespace tarnwick {

// How a check run is asked to end early. Anything but None: nothing new starts.
enum class StopMode {
    None,
    // Esc: probes under way finish and report; the run ends with the cancel text.
    FinishUnderWay,
    // Probes under way are given up; their entries count as not checked.
    DropUnderWay,
};

}  // namespace tarnwick
