#pragma once
// Qt 6.4 tells assistive technologies that a greyed-out Qt Quick item is enabled (AT-SPI: enabled
// and sensitive), so a screen reader offers a button that takes no press; Qt 6.5 reports it
// disabled and not focusable. Installed once per process, before any view loads, this gives every
// accessible Qt Quick item Qt's own interface with that state, except the items whose class has
// an interface of its own.

namespace tamvelo {

void installGreyedControlAccessibility();

}  // namespace tamvelo
