#include "DbNode.h"

#include "ApiNodeTable.h"

DbNode::DbNode()
    : id_(ApiNodeTable::the().enroll(this, &key)) {}

DbNode::~DbNode() {
    ApiNodeTable::the().withdraw(id_);
}
