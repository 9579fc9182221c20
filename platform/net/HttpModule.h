#pragma once
// The web request's seam to libcurl: every call to curl lives in the module "libqmhttp.so", loaded
// with the first request (platform/module/LazyModule.h), so a program that never asks the web does not
// load curl's thirty-odd libraries at its start.
#include "platform/net/HttpRequest.h"

#include <cstdint>

// The table the module answers through QM_HTTP_ENTRY.
struct SHttpModuleTable {
    static constexpr uint32_t VERSION = 1;
    uint32_t nVersion;
    EHttpResult (*pfnSendHttpGet)(const SHttpRequest& request, SHttpAnswer& answer);
};
#define QM_HTTP_ENTRY "QmHttpTable"
#define QM_HTTP_FILE "libqmhttp.so"
