#pragma once

#include "model/Envelope.h"
#include "model/Meta.h"
#include "model/myUserListModelClass.h"

// The profile reply: the signed-in user's own record, or another user's.
namespace profileInfoModelClass {

using Meta = meta::MessageMeta;
using ViewProfileModel = envelope::RecordReply<Meta, myUserListModelClass::UserData>;

}  // namespace profileInfoModelClass

// Compiled once, in the model library.
extern template struct envelope::RecordReply<profileInfoModelClass::Meta, myUserListModelClass::UserData>;
