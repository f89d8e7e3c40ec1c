#pragma once
// The state the built-in viewer shows.
#include "TamveloDomain/ImportError.h"

namespace tamvelo {

struct ViewerState {
    struct Empty { friend bool operator==(const Empty&, const Empty&) = default; };
    struct Loading {
        double progress = 0.0;  // 0.0 to 1.0
        QString message;
        friend bool operator==(const Loading&, const Loading&) = default;
    };
    struct Ready { friend bool operator==(const Ready&, const Ready&) = default; };
    struct Presenting { friend bool operator==(const Presenting&, const Presenting&) = default; };
    struct Failed {
        ImportError error;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    std::variant<Empty, Loading, Ready, Presenting, Failed> value;

    bool isLoading() const { return std::holds_alternative<Loading>(value); }
    friend bool operator==(const ViewerState&, const ViewerState&) = default;
};

}  // namespace tamvelo
