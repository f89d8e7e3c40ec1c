# The build writes the application's configuration into an Info.plist beside the programs.
# Point TAMVELO_SUPABASE_URL at a hosted backend to skip the private local one.
set(TAMVELO_SUPABASE_URL "http://127.0.0.1:54321" CACHE STRING "Backend base address")
set(TAMVELO_SUPABASE_ANON_KEY "" CACHE STRING "Backend public client key (the local backend fills it in)")
set(TAMVELO_SENTRY_DSN "" CACHE STRING "Error-reporting endpoint; empty keeps reporting off")
# The default names the private local backend, which takes any client and checks the PKCE proof;
# the sign-in callback's scheme is derived from it.
set(TAMVELO_GOOGLE_CLIENT_ID "tamvelo-local.apps.googleusercontent.com" CACHE STRING "Google OAuth client identifier")
set(TAMVELO_GLASSES_APP_URL "" CACHE STRING "Smart-glasses web-app address; empty uses the built-in one")
set(TAMVELO_DEFAULT_GLASSES_APP_URL "https://glasses.tamvelo.app" CACHE STRING
    "Built-in smart-glasses web-app address")
set(TAMVELO_ENVIRONMENT "debug" CACHE STRING "Deployment environment: debug, release or staging")
set(TAMVELO_WEBSITE_URL "https://tamvelo.app" CACHE STRING "The product's web site (help, documentation, privacy pages)")
set(TAMVELO_UPDATE_PUBLIC_KEY "" CACHE STRING "Base64 Ed25519 public key of the update feed")
# Updates are offered only with both a key and a feed; the environment's TAMVELO_UPDATE_FEED_URL
# overrides the feed at run time.
set(TAMVELO_UPDATE_FEED_URL "" CACHE STRING "Address of the signed update feed")
set(TAMVELO_DOWNLOAD_PAGE_URL "https://tamvelo.app/download" CACHE STRING
    "Download page offered when updates cannot be installed from the program")

configure_file(${CMAKE_SOURCE_DIR}/cmake/Info.plist.in ${CMAKE_BINARY_DIR}/bin/Info.plist @ONLY)
