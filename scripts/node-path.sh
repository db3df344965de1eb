# Sourced from the project root. Puts the Node.js that scripts/setup-web fetches, where the machine's own is
# too old, in front of it.
private_node="$PWD/.cache/node"
PATH="$private_node/node_modules/.bin:$PATH"
