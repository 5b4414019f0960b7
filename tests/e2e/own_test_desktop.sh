#!/usr/bin/env bash
# Runs one test of a whole-program test binary on a private test desktop of its own, so that a slow test
# need not hold the shared one. ctest calls it as: own_test_desktop.sh HOMES PROGRAM ARGUMENTS...; the
# program runs inside scripts/with-test-env with a home under HOMES numbered after the test's name (a
# number, because the program's sockets live in that home and a socket's path is short). Listing the
# tests needs no desktop.
set -euo pipefail
homes="$1"
shift
test_name=all
for argument in "$@"; do
  case "$argument" in
    --gtest_list_tests) exec "$@" ;;
    --gtest_filter=*) test_name="${argument#--gtest_filter=}" ;;
  esac
done
export TARNWICK_TEST_HOME="$homes/$(printf %s "$test_name" | cksum | cut -d ' ' -f 1)"
exec bash "$(dirname "$0")/../../scripts/with-test-env" "$@"
