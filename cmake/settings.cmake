# Implementer settings: one cache variable each, written into one generated header
# (zv_settings.h) that the game, the tools and the tests share. Nothing secret is committed:
# the service keys are placeholders that the desktop services accept.
set(ZV_CONFIG_KEY "QWMZRTKBNVHXPLDE" CACHE STRING "Configuration scramble key (16 upper-case letters)")
set(ZV_BACKEND_BASE_URL "https://backend.zelvana.invalid/v1" CACHE STRING "Backend base URL (path ends in /v1)")
set(ZV_PUSH_APP_ID "00000000-0000-4000-8000-000000000000" CACHE STRING "Push notification app id (GUID)")
set(ZV_PROBE_URL "https://connectivity.zelvana.invalid/" CACHE STRING "Connectivity probe address")
set(ZV_STORE_URL "https://store.zelvana.invalid/store/apps/details?id=com.zelvana.play" CACHE STRING "App store page")
set(ZV_SUPPORT_MAIL "support@zelvana.invalid" CACHE STRING "Support mail address")
set(ZV_STORE_HASH_SALT "k7Q!vR2#pL9@zX4$mN8%bT6^wY1&cH3" CACHE STRING "Local-store integrity salt (31 printable ASCII)")
set(ZV_FRAMEWORK_STORE_KEY "zelvanak_frmwrk" CACHE STRING "Framework secured-store key (15 chars)")
set(ZV_PING_ADDRESS "127.0.0.1" CACHE STRING "Reachability ping address")
set(ZV_FB_GRAPH_HOST "graph.social.invalid" CACHE STRING "Social network graph host")
set(ZV_APPS_FLYER_DEV_KEY "PLACEHOLDERDEVKEY00000" CACHE STRING "Attribution dev key (placeholder)")
set(ZV_GCM_SENDER_ID "000000000000" CACHE STRING "GCM sender id (placeholder)")
set(ZV_AMPLITUDE_API_KEY "00000000000000000000000000000000" CACHE STRING "Product analytics key (placeholder)")
set(ZV_FACEBOOK_APP_ID "000000000000000" CACHE STRING "Social app id (placeholder)")
set(ZV_FLURRY_API_KEY "PLACEHOLDER000000000" CACHE STRING "Session analytics key (placeholder)")
set(ZV_ONESIGNAL_APPID "00000000-0000-4000-8000-000000000000" CACHE STRING "Push service app id (placeholder)")
set(ZV_APP_VERSION "1.0.0" CACHE STRING "Application version text")
set(ZV_TEST_CA_FILE "" CACHE STRING "Extra CA bundle trusted for HTTPS (tests)")

set(ZV_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/zv_settings.h.in ${ZV_GENERATED_DIR}/zv_settings.h @ONLY)
