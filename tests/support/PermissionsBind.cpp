#include "tests/support/PermissionsBind.h"

#include <linux/capability.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr uint32_t kPastPermissions = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

// The calling thread's own capabilities (thread id 0).
Capabilities ThreadCapabilities() {
    Capabilities capabilities;
    if (syscall(SYS_capget, &capabilities.header, capabilities.data) != 0) {
        throw std::runtime_error("cannot read the thread's capabilities");
    }
    return capabilities;
}

void SetEffective(uint32_t effective) {
    Capabilities capabilities = ThreadCapabilities();
    capabilities.data[0].effective = effective;
    if (syscall(SYS_capset, &capabilities.header, capabilities.data) != 0) {
        throw std::runtime_error("cannot set the thread's capabilities");
    }
}

} // namespace

PermissionsBind::PermissionsBind() : effective_(ThreadCapabilities().data[0].effective) {
    SetEffective(effective_ & ~kPastPermissions);
}

PermissionsBind::~PermissionsBind() {
    try {
        SetEffective(effective_);
    } catch (...) {
        // The thread stays bound; nothing of it outlives the test program.
    }
}

} // namespace testsupport
