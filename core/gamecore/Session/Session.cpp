#include "gamecore/Session/Session.h"

SSession& GetSession()
{
    static SSession s_session;
    return s_session;
}
