#pragma once

#include <cstdint>

namespace testsupport {

// Makes file permissions bind the calling thread as they bind an ordinary user, also when the
// tests run as root: the thread gives up, until this is destroyed, the capabilities that let root
// read and search past them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH). Other threads keep theirs.
class PermissionsBind {
public:
    PermissionsBind();
    ~PermissionsBind();
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

private:
    uint32_t effective_ = 0;
};

} // namespace testsupport
