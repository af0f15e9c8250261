#pragma once
// The runtime's strings and containers.
#include "swf/container_array.h"
#include "swf/container_hash.h"
#include "swf/container_string.h"
#include "swf/utf8.h"
