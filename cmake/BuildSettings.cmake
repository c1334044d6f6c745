# Server addresses are settings of the build, written into a generated header.
set(ZOLIQ_API_BASE_URL "http://127.0.0.1:8080/" CACHE STRING "REST base address (api/v1/ is appended)")
set(ZOLIQ_QUOTE_URL "ws://127.0.0.1:7722/data" CACHE STRING "Quote stream address")
set(ZOLIQ_EVENT_URL "http://127.0.0.1:8080" CACHE STRING "Event channel (Socket.IO) address")
set(ZOLIQ_CHART_BASE_URL "http://127.0.0.1:8080/chart" CACHE STRING "Chart page base address")
set(ZOLIQ_PUBLIC_IP_URL "http://127.0.0.1:8080/ip" CACHE STRING "Public-IP lookup service")
set(ZOLIQ_PROBE_HOST "localhost" CACHE STRING "Host name looked up by the internet check")
option(ZOLIQ_ALLOW_INSECURE "Allow http/ws to hosts other than loopback" OFF)
set(ZOLIQ_DEVICE_TOKEN "kkkkkk" CACHE STRING "Device token of the request headers and logout")
set(ZOLIQ_LOGIN_DEVICE_TOKEN "kkkkk" CACHE STRING "Device token sent with sign-in")

set(ZOLIQ_FONT_DIR "${CMAKE_SOURCE_DIR}/fonts/node_modules/@expo-google-fonts/poppins" CACHE PATH
    "Folder of the Poppins font package")

if(ZOLIQ_ALLOW_INSECURE)
  set(ZOLIQ_ALLOW_INSECURE_VALUE true)
else()
  set(ZOLIQ_ALLOW_INSECURE_VALUE false)
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
