#pragma once

#include "model/Envelope.h"
#include "model/Meta.h"
#include "model/chatMessageListModelClass.h"

// The reply to a sent chat message: the message as stored.
namespace chatMessageSendModelClass {

using Meta = meta::MessageMeta;
using chatMessageData = chatMessageListModelClass::chatMessageData;

using ChatMessageSendModel = envelope::RecordReply<Meta, chatMessageData>;

}  // namespace chatMessageSendModelClass

// Compiled once, in the model library.
extern template struct envelope::RecordReply<chatMessageSendModelClass::Meta,
                                             chatMessageSendModelClass::chatMessageData>;
