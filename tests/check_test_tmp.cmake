# Fails, naming them, when the tests left files or folders in their shared temporary folder.
file(GLOB left LIST_DIRECTORIES true "${TEST_TMP}/*" "${TEST_TMP}/.*")
if(left)
  list(JOIN left "\n  " names)
  message(FATAL_ERROR "the tests left behind in ${TEST_TMP}:\n  ${names}")
endif()
