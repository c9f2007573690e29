# Read by CPack: each package's description is its own, summary line and
# all (CPack would put the game's summary on top of every one).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
