#pragma once

#include "model/Envelope.h"
#include "model/Meta.h"
#include "model/strikePriceModelClass.h"

// The strikes of one option series, as the strike-price list replies.
namespace strikePriceListModelClass {

using Meta = meta::PagedMeta;
using StrikePriceListModel = envelope::ListReply<Meta, strikePriceModelClass::StrikePriceData>;

}  // namespace strikePriceListModelClass

// Compiled once, in the model library.
extern template struct envelope::ListReply<strikePriceListModelClass::Meta, strikePriceModelClass::StrikePriceData>;
