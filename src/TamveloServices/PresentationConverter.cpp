#include "TamveloServices/PresentationConverter.h"

#include "TamveloServices/ServiceLog.h"

namespace tamvelo {

PresentationConverter::PresentationConverter() : m_logger(serviceLogger(QStringLiteral("Converter"))) {}

}  // namespace tamvelo
