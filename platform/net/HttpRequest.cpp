/*
 * Forwards a web request to the function table of the curl module and answers with a failure when
 * that module cannot be had.
 */
#include "platform/net/HttpRequest.h"

#include "platform/module/LazyModule.h"
#include "platform/net/HttpModule.h"
#include "platform/net/NetStream.h"

EHttpResult SendHttpGet(const SHttpRequest& request, SHttpAnswer& answer)
{
    // Built by the first request and shared by later ones, whatever thread they come from.
    static CLazyModule s_module({QM_HTTP_FILE, QM_HTTP_ENTRY, SHttpModuleTable::VERSION, "web requests fail",
                                 &NetReportHook()},
                                ProgramModuleFolders());
    const auto* pTable = static_cast<const SHttpModuleTable*>(s_module.Get());
    if (!pTable) {
        answer = {};
        answer.strError = "no web request without the module " QM_HTTP_FILE;
        return HTTP_RESULT_FAILED;
    }
    return pTable->pfnSendHttpGet(request, answer);
}
