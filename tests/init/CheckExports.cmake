# Checks the dynamic symbol table of the module's library (-DLIBRARY=<file> -DNM=<nm>):
# kaWmInit and kaWmVersion are exported under their plain names, every other defined symbol
# belongs to the module's classes or free functions, and no host class or function is defined
# in it.

execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE raw)
foreach(plain IN ITEMS kaWmInit kaWmVersion)
    if(NOT raw MATCHES "\n[0-9a-f]+ T ${plain}\n")
        message(SEND_ERROR "${plain} is not exported under its plain name")
    endif()
endforeach()

set(module_functions
    kaWmInit kaWmVersion dbObjToVoObj kaObjIdToConstVoObj kaObjIdToNonConstVoObj
    voObjToConstKaObj voObjToNonConstKaObj kaWmGetAttachmentTypeFromWmEnum kaWmGetWmEnumFromAttachmentType
    kaWmDomainScope kaWmDomainScopeNonConst kaWmInstanceMgrGetScope kaWmInstanceMgrGetParent
    kaWmComponentIsSubComponent kaWmComponentIsSuperComponent)
list(JOIN module_functions "|" functions)
set(classes "KaWmObjAspect|KaWmProtoAspect|KaWmExternRef|KaWmVoDbObjConvertor|KaWmScopeFilter")
set(accepted "^((vtable|typeinfo|typeinfo name) for (${classes})|(${classes})::|(${functions})(\\(|$))")

string(REPLACE "\n" ";" lines "${symbols}")
foreach(line IN LISTS lines)
    if(line STREQUAL "")
        continue()
    endif()
    string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" symbol "${line}")
    # The run-time's own markers, present in every shared library.
    if(symbol MATCHES "^(_init|_fini|__bss_start|_edata|_end)$")
        continue()
    endif()
    if(NOT symbol MATCHES "${accepted}")
        message(SEND_ERROR "exported symbol outside the module's interface: ${symbol}")
    endif()
endforeach()
