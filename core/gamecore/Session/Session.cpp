/*
 * Keeps the shared session in a function static, built on first use.
 */
#include "gamecore/Session/Session.h"

SSession& GetSession()
{
    static SSession s_session;
    return s_session;
}

bool IsNetworkSession()
{
    return GetSession().m_bNetworkGame || GetSession().m_bNetworkGame2;
}
