#pragma once
// The two scripts every tab's page receives: the page-control script with the message
// channel's client, for the isolated bridge world, and the TVL relay, for the page's world.
#include <QString>

namespace tamvelo::PageScripts {

// Qt's channel client, the channel glue and the page-control script, in that order.
const QString& bridgeWorldSource();
// The TVL relay script.
const QString& pageWorldSource();

}  // namespace tamvelo::PageScripts
