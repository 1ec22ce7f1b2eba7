cmake_minimum_required(VERSION 3.25)
# Fails when the game or the platform stand-ins call a remote method or a delayed call by a
# string: they name the method itself (view->Call<&Door::OpenDoorRPC>, Invoke<&Door::Close>),
# so a misspelt name is a compile error rather than a call that never arrives.
#   cmake -DSOURCE_DIR=<repo> -P typed_calls.cmake
set(found "")
foreach(dir game platform)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.h)
  foreach(f IN LISTS sources)
    file(STRINGS ${f} lines REGEX "([.>]RPC|RpcValues)\\(|(Invoke|InvokeRepeating|CancelInvoke|IsInvoking)\\(\"")
    foreach(l IN LISTS lines)
      if(NOT l MATCHES "^[ \t]*//")
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
        string(STRIP "${l}" l)
        string(APPEND found "\n  ${rel}: ${l}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "calls by name; name the method instead (NetworkView::Call, net::Call, Invoke<&T::M>):${found}")
endif()
