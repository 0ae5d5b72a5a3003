#include "core/Layout.h"

using namespace Qt::StringLiterals;

namespace core {

const std::array<QString, layoutElementCount> elementNames = {
    u"Dealer Name (Label)"_s,
    u"Logo (Label)"_s,
    u"Address (Label)"_s,
    u"City, St Zip (Label)"_s,
    u"Phone (Label)"_s,
    u"Text Top (Label)"_s,
    u"Text Lower (Label)"_s,
    u"Stock Number (Label)"_s,
    u"Model (Label)"_s,
    u"VIN (Label)"_s,
    u"Service Agreement (Label)"_s,
    u"MSRP (Label)"_s,
    u"Total (Label)"_s,
    u"Misc (Label)"_s,
    u"Disclaimer (Label)"_s,
    u"Stock Number (Data)"_s,
    u"Model (Data)"_s,
    u"VIN (Data)"_s,
    u"Service Agreement (Data)"_s,
    u"MSRP (Data)"_s,
    u"Total (Data)"_s,
    u"Item Description (Data)"_s,
    u"Item Price (Data)"_s,
};

} // namespace core
