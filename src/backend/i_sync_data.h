// An upload record: what the upload endpoints receive, one dictionary per record.
#pragma once

#include "platform/json_dict.h"

class ISyncData {
  public:
    virtual ~ISyncData() = default;
    virtual platform::JsonDict ToDictionary() const = 0;
};
