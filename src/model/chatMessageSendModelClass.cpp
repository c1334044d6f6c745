/*
 * Compiles the single-message chat reply, whose implicit instantiation the header suppresses.
 */
#include "model/chatMessageSendModelClass.h"

template struct envelope::RecordReply<chatMessageSendModelClass::Meta, chatMessageSendModelClass::chatMessageData>;
