#include "RWToolMessages.h"

RWMsgId RWTOOL_INDEXERR() noexcept {
    return {"RWTOOL_INDEXERR", "index %1 is out of range: the collection holds %2 entries"};
}

RWMsgId RWTOOL_INDEX() noexcept {
    return {"RWTOOL_INDEX", "index %1 is out of range: the vector's length is %2"};
}
