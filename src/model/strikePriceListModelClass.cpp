/*
 * Holds the one compiled copy of the strike-price list reply.
 */
#include "model/strikePriceListModelClass.h"

// Pairs with the header's extern declaration, which stops other units from instantiating the
// template themselves.
template struct envelope::ListReply<strikePriceListModelClass::Meta, strikePriceModelClass::StrikePriceData>;
