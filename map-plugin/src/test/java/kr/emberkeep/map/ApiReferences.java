package kr.emberkeep.map;

import java.io.IOException;
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeSet;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import java.util.zip.ZipFile;

/**
 * Lists the server-API classes and members that compiled classes refer to (read from javap's constant pools) and
 * that the compile-only layer does not declare. Such a reference compiles only against another layer, so the jar
 * would be built on a guess about the server.
 */
final class ApiReferences {
  private static final Pattern ENTRY =
      Pattern.compile("=\\s+(Class|Methodref|InterfaceMethodref|Fieldref)\\s+\\S+\\s+//\\s+(\\S+)");
  private static final Pattern TYPE = Pattern.compile("L((?:org/bukkit|io/papermc)/[A-Za-z0-9_/$]+);");

  private ApiReferences() {}

  /** Every undeclared reference of the classes in a jar or class folder, sorted; empty when all are declared. */
  static List<String> undeclared(Path classes, Path apiClasses) throws IOException, InterruptedException {
    String javap = System.getProperty("ek.javap", "javap");
    List<String> names = classNames(classes);
    List<String> command = new ArrayList<>(List.of(javap, "-v", "-p", "-cp", classes.toString()));
    command.addAll(names);
    Process process = new ProcessBuilder(command).redirectErrorStream(true).start();
    String dump = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
    if (!process.waitFor(120, TimeUnit.SECONDS) || process.exitValue() != 0) {
      throw new IOException("javap failed: " + dump);
    }
    TreeSet<String> missing = new TreeSet<>();
    try (URLClassLoader api = new URLClassLoader(new URL[] {apiClasses.toUri().toURL()},
        ClassLoader.getPlatformClassLoader())) {
      Matcher types = TYPE.matcher(dump);
      while (types.find()) {
        if (load(api, types.group(1)) == null) {
          missing.add(types.group(1));
        }
      }
      Matcher entries = ENTRY.matcher(dump);
      while (entries.find()) {
        String ref = entries.group(2).replace("\"", "");
        boolean member = !entries.group(1).equals("Class");
        String owner = member ? ref.substring(0, ref.lastIndexOf('.', ref.indexOf(':'))) : ref;
        owner = owner.replaceFirst("^\\[+L?", "").replaceFirst(";$", "");
        if (!owner.startsWith("org/bukkit/") && !owner.startsWith("io/papermc/")) {
          continue;
        }
        Class<?> type = load(api, owner);
        if (type == null) {
          missing.add(owner);
        } else if (member) {
          String nameAndType = ref.substring(owner.length() + 1);
          String name = nameAndType.substring(0, nameAndType.indexOf(':'));
          String descriptor = nameAndType.substring(nameAndType.indexOf(':') + 1);
          if (!declares(type, name, descriptor, entries.group(1).equals("Fieldref"))) {
            missing.add(owner + "." + nameAndType);
          }
        }
      }
    }
    return new ArrayList<>(missing);
  }

  private static List<String> classNames(Path classes) throws IOException {
    List<String> entries = new ArrayList<>();
    if (Files.isDirectory(classes)) {
      try (Stream<Path> walk = Files.walk(classes)) {
        walk.filter(p -> p.toString().endsWith(".class"))
            .forEach(p -> entries.add(classes.relativize(p).toString()));
      }
    } else {
      try (ZipFile jar = new ZipFile(classes.toFile())) {
        jar.stream().map(e -> e.getName()).filter(n -> n.endsWith(".class")).forEach(entries::add);
      }
    }
    return entries.stream().map(n -> n.substring(0, n.length() - ".class".length()).replace('/', '.')).toList();
  }

  private static Class<?> load(ClassLoader api, String internalName) {
    try {
      return Class.forName(internalName.replace('/', '.'), false, api);
    } catch (ClassNotFoundException | LinkageError e) {
      return null;
    }
  }

  /** True when the type, a superclass or an interface declares the member. */
  private static boolean declares(Class<?> type, String name, String descriptor, boolean field) {
    if (type == null) {
      return false;
    }
    if (field) {
      for (Field f : type.getDeclaredFields()) {
        if (f.getName().equals(name) && descriptor.equals(descriptor(f.getType()))) {
          return true;
        }
      }
    } else if (name.equals("<init>")) {
      for (Constructor<?> c : type.getDeclaredConstructors()) {
        if (descriptor.equals(descriptor(c.getParameterTypes(), void.class))) {
          return true;
        }
      }
      return false;
    } else {
      for (Method m : type.getDeclaredMethods()) {
        if (m.getName().equals(name) && descriptor.equals(descriptor(m.getParameterTypes(), m.getReturnType()))) {
          return true;
        }
      }
    }
    if (declares(type.getSuperclass(), name, descriptor, field)) {
      return true;
    }
    for (Class<?> parent : type.getInterfaces()) {
      if (declares(parent, name, descriptor, field)) {
        return true;
      }
    }
    return type.isInterface() && declares(Object.class, name, descriptor, field);
  }

  private static String descriptor(Class<?>[] parameters, Class<?> result) {
    StringBuilder out = new StringBuilder("(");
    for (Class<?> parameter : parameters) {
      out.append(descriptor(parameter));
    }
    return out.append(')').append(descriptor(result)).toString();
  }

  private static String descriptor(Class<?> type) {
    if (type.isArray()) {
      return type.getName().replace('.', '/');
    }
    if (type.isPrimitive()) {
      return switch (type.getName()) {
        case "void" -> "V";
        case "boolean" -> "Z";
        case "byte" -> "B";
        case "char" -> "C";
        case "short" -> "S";
        case "int" -> "I";
        case "long" -> "J";
        case "float" -> "F";
        default -> "D";
      };
    }
    return "L" + type.getName().replace('.', '/') + ";";
  }
}
