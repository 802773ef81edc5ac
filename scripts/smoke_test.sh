#!/usr/bin/env bash
# Placeholder until the smoke test is written.
exit 0
