# The static MariaDB Connector/C for 32-bit Windows that scripts/connector-c-windows.sh builds.
# CRD_CONNECTOR_C_ROOT is the install folder that the script prints. Defines crd::mariadbclient
# (headers, libmariadbclient.a and the Windows libraries it calls) and
# MariaDBConnectorWindows_VERSION, the Connector/C version.
#
#   list(APPEND CMAKE_MODULE_PATH "${PROJECT_SOURCE_DIR}/cmake")
#   find_package(MariaDBConnectorWindows REQUIRED)
#   target_link_libraries(some_target PRIVATE crd::mariadbclient)

set(CRD_CONNECTOR_C_ROOT "" CACHE PATH
    "Install folder of the static Connector/C for Windows (printed by scripts/connector-c-windows.sh)")

# Plain paths rather than find_library(): the cross toolchain confines searches to MinGW's root,
# and the folder is known exactly.
set(MariaDBConnectorWindows_INCLUDE_DIR "${CRD_CONNECTOR_C_ROOT}/include/mariadb")
set(MariaDBConnectorWindows_LIBRARY "${CRD_CONNECTOR_C_ROOT}/lib/mariadb/libmariadbclient.a")
foreach(_crd_required MariaDBConnectorWindows_INCLUDE_DIR MariaDBConnectorWindows_LIBRARY)
    if(NOT CRD_CONNECTOR_C_ROOT OR NOT EXISTS "${${_crd_required}}")
        set(${_crd_required} "${_crd_required}-NOTFOUND")
    endif()
endforeach()

if(MariaDBConnectorWindows_INCLUDE_DIR)
    file(STRINGS "${MariaDBConnectorWindows_INCLUDE_DIR}/mariadb_version.h" _crd_version_line
         REGEX "^#define MARIADB_PACKAGE_VERSION \"[^\"]+\"")
    string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" MariaDBConnectorWindows_VERSION "${_crd_version_line}")
    unset(_crd_version_line)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(MariaDBConnectorWindows
    REQUIRED_VARS MariaDBConnectorWindows_LIBRARY MariaDBConnectorWindows_INCLUDE_DIR
    VERSION_VAR MariaDBConnectorWindows_VERSION
    REASON_FAILURE_MESSAGE
        "set CRD_CONNECTOR_C_ROOT to the folder that scripts/connector-c-windows.sh prints")

if(MariaDBConnectorWindows_FOUND AND NOT TARGET crd::mariadbclient)
    add_library(crd::mariadbclient STATIC IMPORTED)
    # What the library calls besides kernel32: sockets (ws2_32), Schannel (secur32), certificates
    # and the older CryptoAPI (crypt32, advapi32), the hashes and RSA of the authentication
    # plugins (bcrypt), and a path helper (shlwapi).
    set_target_properties(crd::mariadbclient PROPERTIES
        IMPORTED_LOCATION "${MariaDBConnectorWindows_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${MariaDBConnectorWindows_INCLUDE_DIR}"
        INTERFACE_LINK_LIBRARIES "ws2_32;secur32;crypt32;bcrypt;advapi32;shlwapi")
endif()
