#pragma once
// The online service of the flow tests, started on a free loopback port with a temporary database for
// the test that makes it.
#include "server/ServerFixture.h"

class COnlineServer : public CServerFixture {
public:
    COnlineServer() { StartServer(); }
    ~COnlineServer() override { StopServer(); }
    void TestBody() override {}
    using CServerFixture::Certificate;
    using CServerFixture::Port;
};
