# Shared by scripts/play and scripts/test: installs missing Debian packages.

# ensure_packages PKG...: installs those not yet installed, with apt-get when root, through sudo
# otherwise; without either, prints the command to run and stops.
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    elif command -v sudo >/dev/null 2>&1; then
        sudo apt-get update -qq
        sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    else
        echo "Please install the missing packages first:"
        echo "  apt-get install ${missing[*]}"
        exit 1
    fi
}

jobs() { nproc 2>/dev/null || echo 2; }
