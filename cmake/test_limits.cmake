# Every test has a time limit, so a test that hangs fails on its own instead of holding the
# whole suite; the limits are far above what each kind takes on a loaded machine.
set(HORD_TEST_TIMEOUT_unit 120)
set(HORD_TEST_TIMEOUT_e2e 300)
set(HORD_TEST_TIMEOUT_fault-sweep 900)

# The GoogleTest cases of `target`, each a test of its own with `label` and its limit.
function(hord_discover_tests target label)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} TIMEOUT ${HORD_TEST_TIMEOUT_${label}})
endfunction()

# One test that runs a command, with `label` and its limit.
function(hord_add_test name label)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${HORD_TEST_TIMEOUT_${label}})
endfunction()
