#pragma once
// One reading of the machine's route to the network: whether it can be used, and over which
// kinds of interface.
#include <algorithm>
#include <vector>

namespace tamvelo {

struct NetworkPath {
    enum class Status { Satisfied, Unsatisfied, RequiresConnection };
    enum class InterfaceKind { Wifi, Cellular, Wired, Other };

    Status status = Status::Satisfied;
    std::vector<InterfaceKind> interfaces;  // none when the kind is not known

    bool uses(InterfaceKind kind) const {
        return std::find(interfaces.begin(), interfaces.end(), kind) != interfaces.end();
    }
    friend bool operator==(const NetworkPath&, const NetworkPath&) = default;
};

}  // namespace tamvelo
