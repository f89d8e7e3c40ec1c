#pragma once
// The deep-link router as the shell sees it: it takes the links it recognises (join, live
// session, contact) and reports whether it did.
class QUrl;

namespace tamvelo {

class DeepLinkHandling {
public:
    virtual ~DeepLinkHandling() = default;
    virtual bool handle(const QUrl& url) = 0;
};

}  // namespace tamvelo
