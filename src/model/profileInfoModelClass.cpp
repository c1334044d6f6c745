/*
 * Emits the RecordReply code that the header's extern template declaration leaves out elsewhere.
 */
#include "model/profileInfoModelClass.h"

template struct envelope::RecordReply<profileInfoModelClass::Meta, myUserListModelClass::UserData>;
