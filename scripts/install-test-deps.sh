#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that the test suite needs and this machine
# lacks, then the npm packages; installs nothing that is already there.
set -euo pipefail

packages=(
  glslang-tools        # glslangValidator: compiles the patched shaders
  spirv-tools          # spirv-val: validates their SPIR-V
  spirv-cross          # spirv-cross --reflect: shows the constant buffer layout
  mesa-vulkan-drivers  # lavapipe, the Vulkan CPU driver that runs the patched shaders
  libvulkan-dev        # the Vulkan loader and headers of the GPU tests
  vulkan-validationlayers # VK_LAYER_KHRONOS_validation for the GPU tests' validated runs
  googletest           # GoogleTest sources, built for the sanitizer and Windows builds
  g++-mingw-w64-x86-64 # the Windows cross build
  wine64               # runs the Windows build's tests
  libclang-rt-14-dev   # sanitizer and libFuzzer runtimes for clang
  util-linux           # prlimit and unshare: the out-of-memory and full-disk tests
  pkgconf              # pkg-config: the package test of scene-resolution.pc
  make                 # the CMake function's package test under Make
  clang-format         # the layout check of the C++ sources
  git                  # the layout check lists the tracked sources; its test makes a repository
  python3              # scripts/steps.sh reads CTest's JUnit report of the failed tests
  meson                # the package test of a Meson consumer (dependency('scene-resolution'))
  ninja-build          # Meson's build tool
  directx-headers-dev  # <d3d12.h> and <wsl/winadapter.h> on Linux: the D3D12 adapter's tests and package test
  xvfb                 # Xvfb: the X display Wine's Vulkan, and so its d3d12.dll, needs in the D3D12 runtime test
  xauth                # xauth: the cookie that admits only that test to its Xvfb display
  libicu72             # ICU, which the .NET runtime inside the SARIF Multitool (below) loads
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
# npm installs the SARIF Multitool below; Debian's package npm brings it
# where no other package (a nodejs that bundles it) has.
command -v npm >/dev/null || missing+=(npm)
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "installing missing test packages: ${missing[*]}"
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The SARIF Multitool, whose `validate` checks the lint's SARIF logs: the npm
# package and its Linux binary, pinned, in a cache directory of their own
# (tests/shader_lint/CMakeLists.txt looks there). npm does not run the
# package's install script, which would set the binary's run bit; this does.
# Installed beside the final directory and moved into place, so that runs
# at the same time never see half an installation.
sarif_version=5.7.0
sarif_dir="${XDG_CACHE_HOME:-$HOME/.cache}/scene-resolution/sarif-multitool-$sarif_version"
sarif_tool="$sarif_dir/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool"
if [[ $(uname -s) == Linux && ! -x "$sarif_tool" ]]; then
  echo "installing the SARIF Multitool $sarif_version into $sarif_dir"
  mkdir -p "$(dirname "$sarif_dir")"
  staging=$(mktemp -d "$sarif_dir.XXXXXX")
  trap 'rm -rf "$staging"' EXIT
  npm install --prefix "$staging" --no-save --no-audit --no-fund --loglevel=error \
    "@microsoft/sarif-multitool@$sarif_version" "@microsoft/sarif-multitool-linux@$sarif_version"
  chmod +x "$staging/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool"
  # Another run may have put it there meanwhile; its copy is as good.
  mv -T "$staging" "$sarif_dir" 2>/dev/null || [[ -x "$sarif_tool" ]]
fi
